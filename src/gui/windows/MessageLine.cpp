// The main window's message line: the latest note, two lines the window wide, and the
// session's notes in 消息记录.
#include "gui/windows/MainFrm.h"
#include <QCoreApplication>

#include "ui_MainFrm.h"

#include "core/sources/CheckClient.h"
#include "core/run/CheckEngine.h"
#include "core/run/CheckRun.h"
#include "core/registry/RegistryCheck.h"
#include "core/results/ResultsModel.h"
#include "core/sources/ZoneFile.h"
#include "core/settings/IniHelper.h"
#include "core/text/TextRules.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"
#include "gui/windows/ResultLists.h"
#include "core/watch/WatchList.h"
#include "gui/windows/WatchLink.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QScopeGuard>

// --- the message line -----------------------------------------------------------------------

void TFrmMain::SetNoteText(const QString& text)
{
    m_note = text;
    m_panel2->setToolTip(ui::PlainTip(text));
    FitNote();
}

int TFrmMain::NoteTwoLines() const
{
    return 2 * m_panel2->fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, QCoreApplication::translate("RunControl", "消息 Ag")).height();
}

void TFrmMain::FitNote()
{
    // Two lines at most: a longer note ends in "…" (its whole text is in the tooltip and in
    // 消息记录), never in a line cut through its middle.
    const QFontMetrics fm = m_panel2->fontMetrics();
    const int width = m_panel2->contentsRect().width();
    auto tall = [&](const QString& t) { return fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, t).height(); };
    const int twoLines = NoteTwoLines();
    auto fits = [&](const QString& t) { return tall(t) <= twoLines; };
    QString shown = m_note;
    if (width > 0 && !fits(m_note)) {
        qsizetype lo = 0, hi = m_note.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(m_note.left(mid) + QChar(0x2026)))
                lo = mid;
            else
                hi = mid - 1;
        }
        shown = m_note.left(lo) + QChar(0x2026);
    }
    m_panel2->setText(shown);
    // The layout gives the line the height its text takes, so a second line is never cut off.
    if (width > 0) {
        m_panel2->setMinimumHeight(std::min(tall(shown), twoLines) + m_panel2->height() - m_panel2->contentsRect().height());
    }
}

void TFrmMain::ShowNote(const QString& text)
{
    SetNoteText(text);
    if (!text.isEmpty() && (m_messages.isEmpty() || m_messages.front().second != text))
        m_messages.prepend({QDateTime::currentDateTime(), text});
}

void TFrmMain::ShowMessageLog()
{
    QStringList lines;
    for (const auto& [at, text] : std::as_const(m_messages))
        lines << at.toString(QStringLiteral("HH:mm:ss  ")) + text;
    ui::ShowLog(QCoreApplication::translate("RunControl", "消息记录"), lines.isEmpty() ? QCoreApplication::translate("RunControl", "这次启动以来还没有消息。") : lines.join(QLatin1Char('\n')));
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_panel2 && e->type() == QEvent::MouseButtonRelease) {
        ui::Guard([this] { ShowMessageLog(); });
        return true;
    }
    if (watched == m_panel2 && e->type() == QEvent::Resize)
        FitNote();
    return QMainWindow::eventFilter(watched, e);
}
