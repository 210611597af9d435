#include "support/AppTest.h"

#include "core/dictionary/SqliteHelper.h"

#include <QAction>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>

void SettleRun(TFrmMain* w, const std::function<void()>& act)
{
    const bool wasIdle = w->runState() == TFrmMain::RunState::Idle;
    QEventLoop idle;
    const QMetaObject::Connection c = QObject::connect(w, &TFrmMain::runStateChanged, &idle, [&](TFrmMain::RunState s) {
        if (s == TFrmMain::RunState::Idle)
            idle.quit();
    });
    act();
    if (wasIdle && w->runState() != TFrmMain::RunState::Idle)
        idle.exec();
    QObject::disconnect(c);
}

void ClickAndSettle(TFrmMain* w, QPushButton* b)
{
    SettleRun(w, [b] { QTest::mouseClick(b, Qt::LeftButton); });
}

void TriggerAndSettle(TFrmMain* w, QAction* a)
{
    SettleRun(w, [a] { a->trigger(); });
}

void AppWindowTest::SetUp()
{
    TempDirTest::SetUp();
    MakeDictionary(path(DBFileName), SmallDictionary());
}

void AppWindowTest::TearDown()
{
    windows.main.reset();
    TempDirTest::TearDown();
}

TFrmMain* AppWindowTest::start()
{
    windows = CreateWindows();
    windows.main->show();
    return windows.main.get();
}
