#include "Bench.h"
#include "core/dictionary/DictionarySchema.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <vector>

void BenchSqlite()
{
    DictSpec contents = SmallDictionary();
    QStringList digits;
    digits.reserve(111110);
    for (int len = 1; len <= 5; ++len) {
        int limit = 1;
        for (int i = 0; i < len; ++i)
            limit *= 10;
        for (int v = 0; v < limit; ++v)
            digits << QString::number(v).rightJustified(len, QLatin1Char('0'));
    }
    contents.words[QStringLiteral("tb_Num")] = digits;
    MakeDictionary(GetAppPath(DBFileName), contents);

    std::vector<double> ms;
    for (int i = 0; i < 20; ++i)
        ms.push_back(1000 * SecondsOf([] { GetTable(QStringLiteral("select Word from tb_City")); }));
    std::sort(ms.begin(), ms.end());
    Report("sqlite_open_key_query_ms", (ms[9] + ms[10]) / 2, "ms");

    const double s = SecondsOf([] {
        auto t = GetTable(SqlLines({QStringLiteral(" select Word, Length(Word) as WSize "), QStringLiteral(" from tb_Num ")}));
        if (t->RowCount() != 111110)
            qFatal("unexpected row count");
    });
    Report("sqlite_table_build_111110_rows_s", s, "s");
}
