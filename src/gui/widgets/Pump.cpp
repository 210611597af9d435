#include "gui/widgets/Pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace ui {

namespace {
constexpr qint64 PassIntervalMs = 15;

QElapsedTimer& lastPass()
{
    static QElapsedTimer t;
    return t;
}
} // namespace

void ProcessMessagesNow()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastPass().start();
}

bool PumpDue()
{
    const QElapsedTimer& t = lastPass();
    return !t.isValid() || t.elapsed() >= PassIntervalMs;
}

void ProcessMessages()
{
    if (PumpDue())
        ProcessMessagesNow();
}

void WaitProcessingMessages(int ms)
{
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the pause up to 5 % early
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    if (!deadline.hasExpired())
        loop.exec();
    lastPass().start();
}

} // namespace ui
