#include "Bench.h"
#include "gui/windows/DictionaryFrm.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/StringGrid.h"
#include "ui_DictionaryFrm.h"

#include <QDir>
#include <QTest>

void BenchDictionary()
{
    // A category as large as every pair of 410 syllables.
    QDir().mkpath(QStringLiteral("dict"));
    QDir::setCurrent(QStringLiteral("dict"));
    DictSpec contents = SmallDictionary();
    QStringList pairs;
    pairs.reserve(168100);
    for (int i = 0; i < 168100; ++i)
        pairs << QStringLiteral("p%1q").arg(i, 6, 36, QLatin1Char('0'));
    contents.words[QStringLiteral("tb_ShuangPin")] = pairs;
    contents.categories[2] = CategoryRow{3, QStringLiteral("双拼"), QStringLiteral("tb_ShuangPin"), QStringLiteral("order by rowid")};
    MakeDictionary(GetAppPath(DBFileName), contents);

    TFrmDictionary dict;
    dict.show();
    QTest::qWait(50);
    dict.form()->rg->SetItemIndex(2);
    const double s = SecondsOf([&] {
        dict.ShowCategoryWords();
        ui::ProcessMessagesNow(); // the view's last batched update
    });
    if (dict.form()->sg->Row() != 168100)
        qFatal("the last row was not made current");
    Report("dictionary_show_168100_s", s, "s");
    QDir::setCurrent(QStringLiteral(".."));
}
