// Start-up in English against start-up in the source language: the translation must not make
// the first window come noticeably later.
#include "Bench.h"
#include "app/Application.h"
#include "gui/windows/MainFrm.h"
#include "core/dictionary/SqliteHelper.h"
#include "core/settings/Language.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace {
// From the translators' installation to the main window shown and drawn once.
double startOnce(language::Choice lang)
{
    double s = 0;
    {
        std::optional<AppWindows> windows;
        s = SecondsOf([&] {
            language::Apply(lang);
            windows = CreateWindows();
            windows->main->show();
            QCoreApplication::processEvents();
            windows->main->grab(); // drawn, every text laid out
        });
    }
    QCoreApplication::processEvents(); // what closing posted, outside the figure
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

void BenchStartup()
{
    MakeDictionary(GetAppPath(DBFileName), SmallDictionary());
    startOnce(language::Choice::Chinese); // warm: fonts, styles, the dictionary's first open
    startOnce(language::Choice::English);
    std::vector<double> zh, en;
    for (int i = 0; i < 15; ++i) { // alternated, so that drift weighs on both alike
        zh.push_back(startOnce(language::Choice::Chinese));
        en.push_back(startOnce(language::Choice::English));
    }
    Report("startup_first_window_zh_ms", median(zh) * 1000, "ms");
    Report("startup_first_window_en_ms", median(en) * 1000, "ms");
    Report("startup_translation_ratio", median(en) / median(zh), "ratio");
    language::Apply(language::Choice::Chinese);
}
