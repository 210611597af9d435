// The results model alone: rows move between the lists as their status changes, answers asked
// again or for details land in place, a journal's replay rebuilds the same rows, and a saved
// file keeps its format.
#include "core/results/ResultsModel.h"
#include "core/run/RunJournal.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate Today(2026, 12, 13);

// A verdict as the rule gave it; the lists follow the status.
CheckAnswer answer(DomainStatus s, const char* detail)
{
    return CheckAnswer::Restored(s, Evidence{EvidenceSource::Service, {}, QString::fromUtf8(detail)});
}

CheckAnswer takenWithDetails()
{
    CheckAnswer a = CheckAnswer::Restored(DomainStatus::Taken, Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example"), QStringLiteral("200")});
    a.details.registrar = QStringLiteral("Example, Inc.");
    a.details.created = QDate(2001, 2, 3);
    a.details.expires = QDate(2027, 1, 2); // within 30 days of Today
    return a;
}

QStringList names(const ResultsModel& m, ResultList l)
{
    QStringList out;
    for (int p = 0; p < m.listSize(l); ++p)
        out << m.listText(l, p, ResultsModel::ColNumber) + QLatin1Char('|') + m.listText(l, p, ResultsModel::ColName);
    return out;
}

class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* n : {"a.com", "b.com", "c.net", "d.org", "e.cn"})
            model.append(QString::fromUtf8(n), model.size() + 1);
    }
    ResultsModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Results, StatusChangesMoveRowsBetweenTheLists)
{
    model.apply(2, answer(DomainStatus::Free, "210"), ResultsModel::Answer::Run, Today);
    model.apply(0, answer(DomainStatus::TimedOut, "213"), ResultsModel::Answer::Run, Today);
    model.apply(1, answer(DomainStatus::Free, "210"), ResultsModel::Answer::Run, Today);
    model.apply(3, answer(DomainStatus::TimedOut, "213 210"), ResultsModel::Answer::Run, Today);
    // In the order the answers came, numbered without gaps; "查询超时" is never in the free
    // list, whatever the answer's flags.
    EXPECT_EQ(names(model, ResultList::Free), Q({"1|c.net", "2|b.com"}));
    EXPECT_EQ(names(model, ResultList::TimedOut), Q({"1|a.com", "2|d.org"}));
    EXPECT_EQ(model.countOf(DomainStatus::Free), 2);

    // Asked again: the timed-out a.com is free now, the free c.net times out; both move.
    QList<QPair<ResultList, int>> changes;
    QObject::connect(&model, &ResultsModel::listChanged, [&](ResultList l, int first) { changes.append({l, first}); });
    model.apply(0, answer(DomainStatus::Free, "210"), ResultsModel::Answer::InPlace, Today);
    model.apply(2, answer(DomainStatus::TimedOut, "213"), ResultsModel::Answer::InPlace, Today);
    EXPECT_EQ(names(model, ResultList::Free), Q({"1|b.com", "2|a.com"}));
    EXPECT_EQ(names(model, ResultList::TimedOut), Q({"1|d.org", "2|c.net"}));
    EXPECT_TRUE(changes.contains(qMakePair(ResultList::Free, 0))) << "the rows after c.net moved up";
    EXPECT_EQ(model.countOf(DomainStatus::Free), 2);
    EXPECT_EQ(model.countOf(DomainStatus::TimedOut), 2);
    EXPECT_EQ(model.listText(ResultList::All, 0, ResultsModel::ColStatus), QStringLiteral("尚未注册"));

    // A run's answer never lists a row twice.
    model.apply(1, answer(DomainStatus::Free, "210"), ResultsModel::Answer::Run, Today);
    EXPECT_EQ(model.listSize(ResultList::Free), 2);

    model.clear();
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(model.listSize(ResultList::Free), 0);
    EXPECT_EQ(model.countOf(DomainStatus::Free), 0);
}

TEST_F(Results, DetailsUpdateTheRowInPlace)
{
    model.apply(0, answer(DomainStatus::Free, "210"), ResultsModel::Answer::Run, Today);
    model.apply(1, answer(DomainStatus::Taken, "211"), ResultsModel::Answer::Run, Today);
    model.apply(2, answer(DomainStatus::Taken, "211"), ResultsModel::Answer::Run, Today);

    // No verdict: the row keeps its own and says what the details query got.
    CheckAnswer failed = CheckAnswer::Restored(DomainStatus::Failed, Evidence{EvidenceSource::Rdap, QStringLiteral("127.0.0.1"), QStringLiteral("503")});
    model.apply(2, failed, ResultsModel::Answer::Details, Today);
    EXPECT_EQ(model.at(2).status, DomainStatus::Taken);
    EXPECT_EQ(model.statusHint(2), QStringLiteral("服务: 211\n注册详情未查到：RDAP 127.0.0.1: 503"));

    // Details of a taken name fill its columns; the lifecycle is as of the day given.
    model.apply(1, takenWithDetails(), ResultsModel::Answer::Details, Today);
    EXPECT_EQ(model.listText(ResultList::All, 1, ResultsModel::ColRegistrar), QStringLiteral("Example, Inc."));
    EXPECT_EQ(model.listText(ResultList::All, 1, ResultsModel::ColExpires), QStringLiteral("2027-01-02"));
    EXPECT_EQ(model.listText(ResultList::All, 1, ResultsModel::ColLifecycle), QStringLiteral("即将到期"));
    EXPECT_TRUE(model.statusHint(1).endsWith(QStringLiteral("\n到期日期：2027-01-02")));

    // The free a.com reads taken at the registry: it leaves 未注册域名, and stays one row.
    model.apply(0, takenWithDetails(), ResultsModel::Answer::Details, Today);
    EXPECT_EQ(model.listSize(ResultList::Free), 0);
    EXPECT_EQ(model.size(), 5);
    EXPECT_EQ(model.data(model.index(0, ResultsModel::ColStatus), ResultsModel::StatusRole).toInt(), int(DomainStatus::Taken));
}

TEST_F(Results, AJournalsReplayRebuildsTheSameRows)
{
    QTemporaryDir dir;
    RunJournal journal(dir.filePath(QStringLiteral("runs.db")));
    QString notice;
    ASSERT_TRUE(journal.Open(&notice)) << notice.toStdString();
    QList<JournalName> asked;
    for (int i = 0; i < model.size(); ++i)
        asked.append(JournalName{i + 1, model.at(i).name, QString::number(model.at(i).number), QString::number(model.at(i).length)});
    const qint64 run = journal.BeginRun(QStringLiteral("import"), {}, asked);
    const QList<QPair<int, CheckAnswer>> came = {{3, answer(DomainStatus::Free, "210")},
                                                 {0, takenWithDetails()},
                                                 {4, answer(DomainStatus::TimedOut, "213 210")},
                                                 {1, answer(DomainStatus::Free, "210")}};
    for (const auto& [row, a] : came) {
        model.apply(row, a, ResultsModel::Answer::Run, Today);
        journal.Record(run, row + 1, a);
    }
    journal.Flush();

    ResultsModel replayed;
    for (const JournalName& n : journal.Names(run))
        replayed.append(n.name, n.number.toInt(), n.length.toInt(), n.row);
    // The views hear of a replay once, when it is over.
    int told = 0;
    QObject::connect(&replayed, &ResultsModel::listChanged, [&](ResultList, int first) {
        EXPECT_EQ(first, 0);
        ++told;
    });
    replayed.beginBatch();
    for (const JournalAnswer& a : journal.Answers(run))
        replayed.apply(a.row - 1, a.answer, ResultsModel::Answer::Run, Today);
    EXPECT_EQ(told, 0);
    replayed.endBatch();
    EXPECT_EQ(told, 2);
    for (ResultList l : {ResultList::All, ResultList::Free, ResultList::TimedOut}) {
        ASSERT_EQ(replayed.listSize(l), model.listSize(l));
        for (int p = 0; p < model.listSize(l); ++p) {
            const ResultRow x = model.saveRow(l, p), y = replayed.saveRow(l, p);
            EXPECT_EQ(QStringList({x.number, x.name, x.length, x.status, x.key, x.evidence, x.registrar, x.created, x.expires, x.lifecycle}),
                      QStringList({y.number, y.name, y.length, y.status, y.key, y.evidence, y.registrar, y.created, y.expires, y.lifecycle}))
                << int(l) << ":" << p;
        }
    }
}

// The file a list saves: the same columns and texts the window has always written.
TEST_F(Results, SavedListsKeepTheirFormat)
{
    model.append(QStringLiteral("no-dot"), 6);
    model.apply(0, takenWithDetails(), ResultsModel::Answer::Run, Today);
    model.apply(1, answer(DomainStatus::Free, "210"), ResultsModel::Answer::Run, Today);
    model.apply(2, answer(DomainStatus::TimedOut, "213 210"), ResultsModel::Answer::Run, Today);
    model.apply(3, answer(DomainStatus::NoCode, "200"), ResultsModel::Answer::Run, Today);
    model.apply(5, CheckAnswer::Restored(DomainStatus::BadParameter, Evidence{EvidenceSource::Rdap, {}, QStringLiteral("不是有效的域名")}),
                ResultsModel::Answer::Run, Today);
    QTemporaryDir dir;
    auto save = [&](ResultList l) {
        const QString file = dir.filePath(QStringLiteral("%1.csv").arg(int(l)));
        QString error;
        auto w = ResultWriter::Open(file, true, &error);
        for (int p = 0; p < model.listSize(l); ++p)
            w->Write(model.saveRow(l, p));
        w->Close();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray head = "\xEF\xBB\xBFnumber,name,length,status,key,evidence,registrar,created,expires,lifecycle\r\n";
    EXPECT_EQ(save(ResultList::All), head + "1,a.com,1,已经注册,taken,RDAP rdap.example: 200,\"Example, Inc.\",2001-02-03,2027-01-02,expiring\r\n"
                                            "2,b.com,1,尚未注册,free,服务: 210,,,,\r\n"
                                            "3,c.net,1,查询超时,timeout,服务: 213 210,,,,\r\n"
                                            "4,d.org,1,,,服务: 200,,,,\r\n"
                                            "5,e.cn,1,,,,,,,\r\n"
                                            "6,no-dot,0,参数错误,bad,不是有效的域名,,,,\r\n");
    EXPECT_EQ(save(ResultList::Free), head + "1,b.com,1,尚未注册,free,服务: 210,,,,\r\n");
    EXPECT_EQ(save(ResultList::TimedOut), head + "1,c.net,1,查询超时,timeout,服务: 213 210,,,,\r\n");
}

} // namespace

#include "core/results/ResultWriter.h"
#include <QSet>

namespace {
// A file written by the writer reads back as it was written, cell for cell, whatever the cells
// hold (line ends, quotes, text a spreadsheet would run, apostrophes before such text); a
// resume reads its names from it and finds no row cut off.
TEST(ResultFiles, RowsReadBackAsWritten)
{
    QTemporaryDir dir;
    const QList<ResultRow> rows = {
        {QStringLiteral("1"), QStringLiteral("a.com"), QStringLiteral("1"), QStringLiteral("已经注册"), QStringLiteral("taken"),
         QStringLiteral("WHOIS x: Registrar:\nExample, \"Inc.\"\r\nline"), QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("2001-02-03"), {}, {}},
        {QStringLiteral("2"), QStringLiteral("b.com"), QStringLiteral("1"), QStringLiteral("尚未注册"), QStringLiteral("free"),
         QStringLiteral("'=1+1"), QStringLiteral("''@x"), {}, {}, {}},
        {QStringLiteral("3"), QStringLiteral("c.com"), QStringLiteral("1"), QStringLiteral("查询超时"), QStringLiteral("timeout"),
         QString(QChar(0xFEFF)) + QStringLiteral("-"), QStringLiteral("'"), {}, {}, QStringLiteral("expiring")},
    };
    for (const char* ext : {"csv", "jsonl"}) {
        const QString file = dir.filePath(QStringLiteral("out.") + QLatin1String(ext));
        QString error;
        auto w = ResultWriter::Open(file, true, &error);
        ASSERT_TRUE(w) << qPrintable(error);
        for (const ResultRow& r : rows)
            ASSERT_TRUE(w->Write(r));
        ASSERT_TRUE(w->Close());
        w.reset();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        qsizetype whole = -1;
        const QList<ResultRow> back = ReadResultRows(bytes, QLatin1String(ext) == QLatin1String("jsonl"), &whole);
        EXPECT_EQ(whole, bytes.size()) << ext;
        ASSERT_EQ(back.size(), rows.size()) << ext;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(back[i].name, rows[i].name) << ext;
            EXPECT_EQ(back[i].evidence, rows[i].evidence) << ext << " row " << i;
            EXPECT_EQ(back[i].registrar, rows[i].registrar) << ext << " row " << i;
            EXPECT_EQ(back[i].lifecycle, rows[i].lifecycle) << ext << " row " << i;
        }
        QSet<QString> done;
        ASSERT_TRUE(ResultWriter::Append(file, &done, &error)) << qPrintable(error);
        EXPECT_EQ(done, (QSet<QString>{QStringLiteral("a.com"), QStringLiteral("b.com")})) << ext;
        EXPECT_EQ(QFileInfo(file).size(), bytes.size()) << ext << ": nothing was cut";
    }
}
} // namespace
