#include "Bench.h"
#include "core/dictionary/SqliteHelper.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/SGridHelper.h"
#include "gui/widgets/StringGrid.h"
#include "app/Application.h"
#include "gui/windows/CollectFrm.h"
#include "gui/windows/MainFrm.h"
#include "gui/windows/ResultLists.h"
#include "core/results/ResultsModel.h"
#include "core/results/ResultWriter.h"
#include "ui_MainFrm.h"
#include "support/TestSupport.h"
#include "ui_CollectFrm.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

void BenchGrid()
{
    // The digit generator's real listing: 111,110 rows, a label and a pump per word, until the
    // view has taken the last batched update.
    QDir().mkpath(QStringLiteral("grid"));
    QDir::setCurrent(QStringLiteral("grid"));
    MakeDictionary(GetAppPath(DBFileName), DictSpec{});
    TFrmCollect w;
    w.show();
    ui::ProcessMessagesNow();
    bool listed = false;
    const double s = SecondsOf([&] {
        listed = w.ListNumbers();
        ui::ProcessMessagesNow();
    });
    if (!listed || w.form()->sg->RowCount() != 111111 || w.form()->sg->model()->rowCount() != 111111)
        qFatal("the digit list is incomplete");
    Report("grid_append_111110_rows_s", s, "s");
    QDir::setCurrent(QStringLiteral(".."));
}

namespace {
// The engine's answers for `rows` names, in an order unlike their rows (so a sort has real
// work): every fifth free, every tenth timed out, the rest taken; into the results as the
// window puts them, until all three views have taken the last change.
void fillResults(TFrmMain* w, int rows)
{
    ResultsModel* m = w->lists()->model();
    m->reserve(rows);
    const char* const types[] = {".com", ".net", ".cn", ".org"};
    const CheckAnswer free = CheckAnswer::Restored(DomainStatus::Free, Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example.net"), QStringLiteral("404")});
    const CheckAnswer busy = CheckAnswer::Restored(DomainStatus::TimedOut, Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example.net"), QStringLiteral("超时")});
    const CheckAnswer taken = CheckAnswer::Restored(DomainStatus::Taken, Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example.net"), QStringLiteral("200")});
    const QDate today = QDate::currentDate();
    for (int r = 1; r <= rows; ++r) {
        const QString label = QString::number((qint64(r) * 7919) % 1000003, 36);
        m->append(label + QLatin1String(types[r % 4]), r, int(label.size()));
        if (r % 256 == 0)
            ui::ProcessMessages(); // as a build pumps between rows
    }
    for (int r = 1; r <= rows; ++r) {
        m->apply(r - 1, r % 5 == 0 ? free : r % 10 == 1 ? busy : taken, ResultsModel::Answer::Run, today);
        if (r % 256 == 0)
            ui::ProcessMessages(); // answers come between event passes
    }
    ui::ProcessMessagesNow();
    if (w->form()->sgAll->model()->rowCount() != rows + 1 || w->form()->sgUReg->model()->rowCount() != rows / 5 + 1)
        qFatal("the views are incomplete");
}

// Sorting by name and filtering by text, each until the view has taken the change.
void sortAndFilter(TFrmMain* w, int rows, const char* sortName, const char* filterName)
{
    StringGrid* g = w->form()->sgAll;
    const double sort = SecondsOf([&] {
        w->SortBy(g, 1);
        ui::ProcessMessagesNow();
    });
    if (g->model()->rowCount() != rows)
        qFatal("the sorted list is incomplete");
    Report(sortName, sort * 1000.0, "ms");
    w->SortBy(g, 1);
    w->SortBy(g, 0); // back to the rows' own order, then the filter alone
    auto* text = w->findChild<QLineEdit*>(QStringLiteral("edFilter"));
    const double filter = SecondsOf([&] {
        text->setText(QStringLiteral("ab"));
        ui::ProcessMessagesNow();
    });
    if (g->model()->rowCount() >= rows || g->model()->rowCount() == 0)
        qFatal("the filter did nothing");
    Report(filterName, filter * 1000.0, "ms");
    text->clear();
}

AppWindows openWindow(const char* folder)
{
    QDir().mkpath(QString::fromUtf8(folder));
    QDir::setCurrent(QString::fromUtf8(folder));
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());
    QFile ini(QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Main]\r\nOnTop=0\r\n");
    ini.close();
    AppWindows windows = CreateWindows();
    windows.main->show();
    ui::ProcessMessagesNow();
    return windows;
}
} // namespace

void BenchGridView()
{
    // The full list of a big run, 166,761 rows: a header click sorts it by name (and then the
    // domain type), a filter text narrows it.
    AppWindows windows = openWindow("gridview");
    fillResults(windows.main.get(), 166761);
    sortAndFilter(windows.main.get(), 166761, "grid_sort_166761_ms", "grid_filter_166761_ms");
    QDir::setCurrent(QStringLiteral(".."));
}

void BenchResults()
{
    // A run of 1,000,000 names: its answers into the three lists, the whole process's peak
    // memory, sorting, filtering and saving the full list as CSV.
    AppWindows windows = openWindow("results");
    TFrmMain* w = windows.main.get();
    ResetPeakRss(); // the peak of this benchmark alone
    const double fill = SecondsOf([&] { fillResults(w, 1000000); });
    Report("results_append_1m_rows_s", fill, "s");
    sortAndFilter(w, 1000000, "grid_sort_1m_ms", "grid_filter_1m_ms");
    const double save = SecondsOf([&] {
        QString error;
        auto writer = ResultWriter::Open(QStringLiteral("all.csv"), true, &error);
        const ResultsModel* m = w->lists()->model();
        for (int p = 0; p < m->size(); ++p)
            writer->Write(m->saveRow(ResultList::All, p));
        if (!writer->Close())
            qFatal("the CSV was not written");
    });
    Report("results_save_csv_1m_s", save, "s");
    QFile::remove(QStringLiteral("all.csv"));
    Report("results_1m_rows_peak_mb", double(peakRssKb()) / 1024.0, "MB");
    QDir::setCurrent(QStringLiteral(".."));
}

void BenchExport()
{
    StringGrid grid;
    grid.setObjectName(QStringLiteral("sgUReg"));
    grid.SetColCount(4);
    grid.SetRowCount(100001);
    for (int r = 0; r <= 100000; ++r) {
        grid.SetCell(0, r, QString::number(r));
        grid.SetCell(1, r, QStringLiteral("name%1.com").arg(r));
        grid.SetCell(2, r, QString::number(4 + r % 5));
        grid.SetCell(3, r, QStringLiteral("尚未注册"));
    }
    QString file;
    const double s = SecondsOf([&] { file = WriteGridsWorkbook({&grid}); });
    QFile::remove(file);
    Report("export_100000x4_s", s, "s");
}
