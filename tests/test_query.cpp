#include "core/sources/CheckClient.h"
#include "core/run/RunJournal.h"
#include "core/text/TextRules.h"
#include "core/sqlite/SQLiteTable3.h"
#include <QAction>
#include "gui/windows/MainFrm.h"
#include "gui/windows/ResultLists.h"
#include "app/Application.h"
#include "core/settings/IniHelper.h"
#include "core/dictionary/SqliteHelper.h"
#include "support/LocalService.h"
#include "support/TestSupport.h"
#include "support/AppTest.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/StringGrid.h"
#include "ui_MainFrm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QContextMenuEvent>
#include <QMenu>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QLockFile>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QLineEdit>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <zlib.h>

namespace {

using Reply = LocalService::Reply;

// The one question asked was the offer to go on, naming when, the tab and the counts.
bool askedToResume(const QString& tabAndCounts)
{
    const QStringList asked = ui::testing::shownTexts(QStringLiteral("ask"));
    return asked.size() == 1 && asked[0].startsWith(QStringLiteral("继续上次查询？（20")) && asked[0].endsWith(tabAndCounts);
}

Reply body(const QByteArray& b, int delayMs = 0)
{
    Reply r;
    r.body = b;
    r.delayMs = delayMs;
    return r;
}

class Query : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        DictSpec contents = SmallDictionary();
        contents.categories << CategoryRow{6, QStringLiteral("坏分类"), QStringLiteral("tb_Letter"), QStringLiteral("where nope = 1")};
        QStringList many;
        for (int i = 0; i < 20000; ++i)
            many << QStringLiteral("w%1").arg(i);
        contents.words[QStringLiteral("tb_English")] = many;
        contents.categories << CategoryRow{7, QStringLiteral("很多"), QStringLiteral("tb_English"), QStringLiteral("order by rowid")};
        // The bad category is only counted when the file is made; it fails when queried.
        contents.categories[5].myWhere = QString();
        MakeDictionary(path(DBFileName), contents);
        auto db = OpenDatabase();
        db->ExecSQL(QStringLiteral("update vb_Counter set myWhere = 'where nope = 1' where id = 6"));
        db.reset();

        ASSERT_TRUE(service.start());
        writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServiceUrl=" + service.baseUrl().toEncoded() + "\r\n");
        windows = CreateWindows();
        w = windows.main.get();
        w->setQueryPauseMs(10);
        w->show();
        ui::testing::clear();
    }
    void TearDown() override
    {
        windows.main.reset();
        TempDirTest::TearDown();
    }
    Ui::FrmMain* f() const { return w->form(); }
    void importNames(const QString& text)
    {
        f()->pageInit->setCurrentWidget(f()->tabImport);
        f()->memImport->setPlainText(text);
    }
    // A click that starts a run returns when the run has ended, as the window says.
    void click(QPushButton* b) { ClickAndSettle(w, b); }
    void trigger(const char* action) { TriggerAndSettle(w, w->findChild<QAction*>(QLatin1String(action))); }
    // A new start of the program: fresh windows, and whatever they do once shown.
    void reopen()
    {
        windows = CreateWindows();
        w = windows.main.get();
        w->setQueryPauseMs(10);
        SettleRun(w, [this] {
            w->show();
            QCoreApplication::processEvents(); // a run offered at start-up and taken goes to its end
        });
    }
    // Clicks a button from inside whatever loop handles events next.
    void clickSoon(QPushButton* b)
    {
        QTimer::singleShot(0, w, [this, b] { click(b); });
    }

    LocalService service;
    AppWindows windows;
    TFrmMain* w = nullptr;
};

TEST(CheckResultRules, Table)
{
    const struct {
        const char* answer;
        bool answered, free, taken, bad, timedOut;
        const char* status;
        const char* name = "";
    } cases[] = {
        {"200", true, false, false, false, false, ""},
        {"210", false, false, false, false, false, "接口失败"},
        {"200 210 213", true, true, false, false, true, "查询超时"},
        {"200 211 212", true, false, true, true, false, "参数错误"},
        // Codes are whole numbers, outside the name the service echoes.
        {"<b>1200</b> 210", false, false, false, false, false, "接口失败"},
        {"<b>200</b> 2101 expires 2021-03-04", true, false, false, false, false, ""},
        {"200 a210b.com 211", true, false, true, false, false, "已经注册", "a210b.com"},
        {"200 A213.com 211", true, false, true, false, false, "已经注册", "a213.com"},
        {"<td>200</td><td>210</td>", true, true, false, false, false, "尚未注册"},
        {"200 211", true, false, true, false, false, "已经注册"},
        {"", false, false, false, false, false, "接口失败"},
    };
    for (const auto& c : cases) {
        const CheckOutcome o = CheckResult(QString::fromUtf8(c.answer), QString::fromUtf8(c.name));
        EXPECT_EQ(o.answered, c.answered) << c.answer;
        EXPECT_EQ(o.free, c.free) << c.answer;
        EXPECT_EQ(o.taken, c.taken) << c.answer;
        EXPECT_EQ(o.badParameter, c.bad) << c.answer;
        EXPECT_EQ(o.timedOut, c.timedOut) << c.answer;
        EXPECT_EQ(o.status, QString::fromUtf8(c.status)) << c.answer;
    }
}

TEST(CheckRequest, NameIsOneEncodedQueryValue)
{
    const QUrl base(QStringLiteral("http://127.0.0.1:8080/"));
    const struct {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"abc.com", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain=abc.com"},
        {"a&b=c.com", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain=a%26b%3Dc.com"},
        {"x#y.cn", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain=x%23y.cn"},
        {"a+b c.com", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain=a%2Bb%20c.com"},
        {"中文.com", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain=%E4%B8%AD%E6%96%87.com"},
        {"", "http://127.0.0.1:8080/cgi-bin/check.cgi?area_domain="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckClient::RequestUrl(base, QString::fromUtf8(c.name)).toEncoded(), QByteArray(c.encoded)) << c.name;
}

TEST_F(Query, CombineBuilderJoinsPrefixWordSuffixAndType)
{
    f()->cbDict->setCurrentIndex(1); // 全部拼音: a, ba, zhuang
    f()->edPrefix->setText(QStringLiteral("qm"));
    f()->cbDomainType->setCurrentIndex(1); // cn
    service.setAnswers({}, "200 211");
    click(f()->btnDict);
    EXPECT_EQ(GridRows(f()->sgAll, 4), Q({"序号|域名|长度|状态", "1|qma.cn|3|已经注册", "2|qmba.cn|4|已经注册", "3|qmzhuang.cn|8|已经注册"}));
    EXPECT_EQ(f()->pageDomain->tabText(0), QStringLiteral("全部域名(3)"));
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
    EXPECT_EQ(service.domains(), Q({"qma.cn", "qmba.cn", "qmzhuang.cn"}));
}

TEST_F(Query, ChoosingThePlaceholderSelectsTheSecondCategory)
{
    f()->cbDict->setCurrentIndex(0);
    emit f()->cbDict->activated(0);
    EXPECT_EQ(f()->cbDict->currentIndex(), 1);
}

TEST_F(Query, EmptyCategoryLeavesTheHeaderAndCaption)
{
    f()->cbDict->setCurrentIndex(4); // 空分类
    click(f()->btnDict);
    EXPECT_EQ(f()->sgAll->RowCount(), 1);
    EXPECT_EQ(f()->pageDomain->tabText(0), QStringLiteral("全部域名(0)"));
    EXPECT_TRUE(service.domains().isEmpty());
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, MultiSuffixBuilderNumbersWithoutGaps)
{
    f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
    f()->clbDomainType->SetChecked(1, true);
    f()->clbDomainType->SetChecked(3, true);
    f()->edDomain->setText(QStringLiteral("  quill  "));
    click(f()->btnMultiType);
    EXPECT_EQ(GridRows(f()->sgAll, 3), Q({"序号|域名|长度", "1|quill.cn|5", "2|quill.org|5"}));
    EXPECT_EQ(f()->pageDomain->tabText(0), QStringLiteral("全部域名(2)"));

    // No name, then nothing ticked: one message each, and nothing runs.
    const qsizetype asked = service.domains().size();
    f()->edDomain->clear();
    click(f()->btnMultiType);
    EXPECT_EQ(f()->edDomain->text(), QStringLiteral("请在此处输入要查询的域名"));
    click(f()->btnCleanCheckListBox);
    for (int i = 0; i < f()->clbDomainType->Count(); ++i)
        EXPECT_FALSE(f()->clbDomainType->Checked(i));
    f()->edDomain->setText(QStringLiteral("quill"));
    click(f()->btnMultiType);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")),
              Q({"请先输入要查询的名称。", "请先勾选要查询的域名类型。"}));
    EXPECT_EQ(service.domains().size(), asked);
    EXPECT_EQ(GridRows(f()->sgAll, 3).size(), 3) << "the last list stays";
}

// A header click sorts (a second one reverses), the filter bar narrows the lists, both hold
// while answers arrive, and the view stops following answers once the user moves it.
TEST_F(Query, SortAndFilterHoldWhileAnswersArrive)
{
    QHeaderView* header = f()->sgAll->horizontalHeader();
    auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(section) + 5, 5));
    };
    auto shown = [&](StringGrid* g) {
        QStringList names;
        for (int r : g->VisibleRows())
            names << g->Cell(1, r);
        return names;
    };
    service.setHandler([&](const QString& d, const QByteArray&) {
        if (d == QLatin1String("c3.com")) {
            clickHeader(1); // by name, then domain type
            emit f()->sgAll->UserScrolled();
        }
        return body(d.startsWith(QLatin1String("free")) ? "200 210" : "200 211");
    });
    importNames(QStringLiteral("b2.com\na1.net\nc3.com\nfree22.com\na1.com\nfree1.com"));
    click(f()->sButton3);
    EXPECT_EQ(shown(f()->sgAll), Q({"a1.com", "a1.net", "b2.com", "c3.com", "free1.com", "free22.com"}));
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("chkFollow"))->isChecked());
    EXPECT_EQ(f()->sgAll->Row(), 2) << "the view stayed where the user left it";
    clickHeader(1);
    EXPECT_EQ(shown(f()->sgAll).front(), QStringLiteral("free22.com"));
    clickHeader(2); // by length; equal lengths keep the list's order
    EXPECT_EQ(shown(f()->sgAll), Q({"b2.com", "a1.net", "c3.com", "a1.com", "free1.com", "free22.com"}));

    auto* text = w->findChild<QLineEdit*>(QStringLiteral("edFilter"));
    text->setText(QStringLiteral("FREE"));
    EXPECT_EQ(shown(f()->sgAll), Q({"free1.com", "free22.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(0), QStringLiteral("全部域名(显示 2 / 共 6)"));
    text->clear();
    w->findChild<QComboBox*>(QStringLiteral("cbStatusFilter"))->setCurrentText(QStringLiteral("已经注册"));
    w->findChild<QSpinBox*>(QStringLiteral("spLenMax"))->setValue(2);
    EXPECT_EQ(shown(f()->sgAll), Q({"b2.com", "a1.net", "c3.com", "a1.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(显示 0 / 共 2)"));

    // Ctrl+C copies the selected rows, tab-separated, under the column names.
    f()->sgAll->selectAll();
    QTest::keyClick(f()->sgAll, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("序号\t域名\t长度\t状态")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1\tb2.com\t2\t已经注册"))) << lines[1].toStdString();
    w->findChild<QAction*>(QStringLiteral("mCopyNames"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("b2.com\na1.net\nc3.com\na1.com\n"));
}

// What the user typed and picked comes back at the next start.
TEST_F(Query, InputsAreRememberedAcrossARestart)
{
    f()->edPrefix->setText(QStringLiteral("my"));
    f()->edSuffix->setText(QStringLiteral("hub"));
    f()->cbDict->setCurrentIndex(2);
    f()->clbDomainType->SetChecked(1, true);
    f()->clbDomainType->SetChecked(3, true);
    importNames(QStringLiteral("a.com\nback\\slash.net\n"));
    w->close();
    reopen();
    EXPECT_EQ(f()->edPrefix->text(), QStringLiteral("my"));
    EXPECT_EQ(f()->edSuffix->text(), QStringLiteral("hub"));
    EXPECT_EQ(f()->cbDict->currentIndex(), 2);
    QList<int> ticked;
    for (int i = 0; i < f()->clbDomainType->Count(); ++i)
        if (f()->clbDomainType->Checked(i))
            ticked << i;
    EXPECT_EQ(ticked, (QList<int>{1, 3}));
    EXPECT_EQ(f()->memImport->toPlainText(), QStringLiteral("a.com\nback\\slash.net\n"));
    EXPECT_EQ(f()->pageInit->currentWidget(), f()->tabImport);
}

TEST(TextRules, PastedLinesBecomeNames)
{
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"http://www.free.com", "free.com"},
        {"  HTTPS://Shop.Example.COM:8443/a/b?c=d#e ", "shop.example.com"},
        {"user@mail.example.net", "mail.example.net"},
        {"www.com", "www.com"}, // the name itself, not a prefix
        {"quill . com", "quill.com"},
        {"中文.COM/", "中文.com"},
        {"freeshop", "freeshop"},
        {"example.org.", "example.org"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDomainLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.name)) << c.line;
}

// The batch tab cleans its lines, checks each name once, joins bare names to the ticked domain
// types, and says what it did; a list without anything to check, or bare names with nothing
// ticked, gets one message before anything runs.
TEST_F(Query, BatchInputIsCleanedAndEachNameCheckedOnce)
{
    importNames(QStringLiteral("freeshop\n"));
    click(f()->sButton3);
    importNames(QStringLiteral("  \n\n"));
    click(f()->sButton3);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")),
              Q({"有不带后缀的名称（freeshop）：请在“多后缀查询”页勾选要加上的域名类型，或写出完整域名。", "请在左边输入要查询的域名，每行一个。"}));
    EXPECT_TRUE(service.domains().isEmpty());

    f()->clbDomainType->SetChecked(0, true); // com
    f()->clbDomainType->SetChecked(1, true); // cn
    service.setAnswers({{QStringLiteral("free.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("http://www.free.com\nFREE.com\nfreeshop\nfree.com/path\n"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"free.com", "freeshop.com", "freeshop.cn"}));
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|free.com"}));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().startsWith(QStringLiteral("整理了 3 行，去掉重复 2 个")))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
}

// A run the pace makes longer than half an hour is announced first; "取消" sends nothing.
TEST_F(Query, ALongRunIsAnnouncedFirst)
{
    w->setQueryPauseMs(600);
    QStringList names;
    for (int i = 0; i < 3100; ++i)
        names << QStringLiteral("n%1.com").arg(i);
    importNames(names.join(QLatin1Char('\n')));
    // Results of an earlier run stay on screen, untouched, while the question is asked.
    service.setAnswers({}, "200 211");
    importNames(QStringLiteral("earlier.com"));
    click(f()->sButton3);
    const QStringList before = GridRows(f()->sgAll, 4);
    ui::testing::queueInput(QStringLiteral("全部域名")); // saved: a new run replaces them without a question
    ui::testing::queueInput(path(QStringLiteral("earlier.csv")));
    f()->menuSaveResults->trigger();
    ui::testing::clear();
    importNames(names.join(QLatin1Char('\n')));
    QString buttonAtQuestion;
    int changes = 0;
    QObject::connect(f()->sgAll->model(), &QAbstractItemModel::modelReset, w, [&] { ++changes; });
    QObject::connect(f()->sgAll->model(), &QAbstractItemModel::rowsInserted, w, [&] { ++changes; });
    ui::testing::onPrompt([&] { buttonAtQuestion = f()->sButton3->text(); });
    click(f()->sButton3);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), QStringList{QStringLiteral("约 3100 个域名，预计 0:31:00。开始吗？")});
    EXPECT_EQ(buttonAtQuestion, QStringLiteral("立刻查询")) << "asked before the run shows";
    EXPECT_EQ(changes, 0) << "the lists never changed";
    EXPECT_EQ(GridRows(f()->sgAll, 4), before);
    EXPECT_EQ(service.domains(), Q({"earlier.com"}));
    EXPECT_EQ(f()->sButton3->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, EnterPressesTheQueryButtonOfTheTabInFront)
{
    f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
    f()->clbDomainType->SetChecked(0, true);
    f()->edDomain->setText(QStringLiteral("enter"));
    SettleRun(w, [this] { QTest::keyClick(f()->edDomain, Qt::Key_Return); });
    EXPECT_EQ(service.domains(), Q({"enter.com"}));
}

TEST_F(Query, AllSuffixesButtonTicksEveryTypeAndRuns)
{
    f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
    f()->edDomain->setText(QStringLiteral("quill"));
    click(f()->sButton2);
    EXPECT_EQ(service.domains(), Q({"quill.com", "quill.cn", "quill.net", "quill.org"}));
}

TEST_F(Query, ImportBuilderShowsNoBoxesAndKeepsTheCaption)
{
    importNames(QStringLiteral("abc.com\n\n   \n  xyz.net  \n a.b.c \n"));
    click(f()->sButton3);
    // A name under a registrable domain is asked as that domain.
    EXPECT_EQ(GridRows(f()->sgAll, 3), Q({"序号|域名|长度", "1|abc.com|3", "2|xyz.net|3", "3|b.c|1"}));
    EXPECT_EQ(f()->pageDomain->tabText(0), QStringLiteral("全部域名(3)"));
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("message")).isEmpty());
}

TEST_F(Query, WholeRunSortsTheAnswers)
{
    service.setAnswers({{QStringLiteral("free1.com"), "<p>200</p><p>210</p>"},
                        {QStringLiteral("free2.com"), "200 210"},
                        {QStringLiteral("taken.com"), "200 211"},
                        {QStringLiteral("bad.com"), "200 212"},
                        {QStringLiteral("slow.com"), "200 213"},
                        {QStringLiteral("both.com"), "200 210 213"},
                        {QStringLiteral("silent.com"), "200"},
                        {QStringLiteral("broken.com"), "500 error"}});
    importNames(QStringLiteral("free1.com\ntaken.com\nbad.com\nslow.com\nboth.com\nsilent.com\nbroken.com\nfree2.com"));
    click(f()->sButton3);
    EXPECT_EQ(GridRows(f()->sgAll, 4), Q({"序号|域名|长度|状态", "1|free1.com|5|尚未注册", "2|taken.com|5|已经注册",
                                       "3|bad.com|3|参数错误", "4|slow.com|4|查询超时", "5|both.com|4|查询超时",
                                       "6|silent.com|6|", "7|broken.com|6|接口失败", "8|free2.com|5|尚未注册"}));
    // Free and timed out at once is "查询超时": only names that read free are listed as free.
    EXPECT_EQ(GridRows(f()->sgUReg), Q({"序号|域名|长度|状态", "1|free1.com|5|尚未注册", "2|free2.com|5|尚未注册"}));
    EXPECT_EQ(GridRows(f()->sgBusy), Q({"序号|域名|长度|状态", "1|slow.com|4|查询超时", "2|both.com|4|查询超时"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
    EXPECT_EQ(f()->pageDomain->tabText(2), QStringLiteral("查询超时(2)"));
    EXPECT_EQ(f()->sgAll->Row(), 8);
    EXPECT_EQ(w->isStopQuery, 0);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("已查询 8 / 8，未注册 2"));

    // Each status cell says what it rests on.
    EXPECT_EQ(f()->sgAll->CellHint(3, 1), QStringLiteral("服务: 210"));
    EXPECT_EQ(f()->sgAll->CellHint(3, 7), QStringLiteral("服务: 无 200"));
    EXPECT_EQ(f()->sgBusy->CellHint(3, 1), QStringLiteral("服务: 213"));
    EXPECT_EQ(f()->sgAll->model()->data(f()->sgAll->model()->index(2, 3), Qt::ToolTipRole).toString(), QStringLiteral("服务: 211"));

    // A new start (the results not kept: agreed to) empties the lists and sets both counts back to 0.
    service.setAnswers({}, "200 211");
    importNames(QStringLiteral("x.com"));
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    EXPECT_EQ(f()->sgUReg->RowCount(), 1);
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(0)"));
    EXPECT_EQ(f()->pageDomain->tabText(2), QStringLiteral("查询超时(0)"));
}

TEST_F(Query, AppendedLengthCountsCharactersBeforeTheFirstDot)
{
    service.setAnswers({}, "200 210");
    importNames(QStringLiteral("abc.com.cn\n.lead"));
    click(f()->sButton3);
    EXPECT_EQ(GridRows(f()->sgAll, 3), Q({"序号|域名|长度", "1|abc.com.cn|3", "2|.lead|0"}));
    // ".lead" is no domain name: it is never sent, so a careless service cannot call it free.
    EXPECT_EQ(GridRows(f()->sgUReg, 3), Q({"序号|域名|长度", "1|abc.com.cn|3"}));
    EXPECT_EQ(service.domains(), Q({"abc.com.cn"}));
}

TEST_F(Query, OnlyDomainNamesReachTheServiceInTheirAsciiForm)
{
    // A name that is not a domain name, or under a domain type that does not exist, is said so
    // here and never sent: a careless service would call it free.
    service.setAnswers({}, "200 210");
    importNames(QStringLiteral("中文.中国\nx&area_domain=y.com\nplus+sign.net\nfreeb-.com\nfree_d.com\nx.zzzz\n")
                + QString(70, QLatin1Char('a')) + QStringLiteral(".com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"xn--fiq228c.xn--fiqs8s"}));
    for (const QByteArray& t : service.targets())
        EXPECT_EQ(t.count('&'), 0) << t.constData();
    EXPECT_EQ(GridRows(f()->sgUReg, 2), Q({"序号|域名", "1|中文.中国"}));
    // Lines with a character no name can hold are no rows at all, and the note counts them;
    // names that only break a domain name's rules are rows that say so.
    const ResultsModel* m = w->findChild<ResultLists*>()->model();
    ASSERT_EQ(m->size(), 4);
    for (int i = 1; i < m->size(); ++i)
        EXPECT_EQ(m->at(i).status, DomainStatus::BadParameter) << m->at(i).name.toStdString();
    EXPECT_EQ(f()->sgAll->CellHint(3, 3), QStringLiteral("不存在的域名类型：.zzzz"));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("3 行不是域名，未查询：x&area_domain=y.com、plus+sign.net、free_d.com")))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
}

// Every line is accounted for: words with spaces between them are not joined into a name, and
// a line of punctuation does not vanish.
TEST_F(Query, LinesThatAreNoNamesAreCountedNotAsked)
{
    f()->clbDomainType->SetChecked(0, true); // com
    importNames(QStringLiteral("just some words here\n!!!@@@\nfine\n"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"fine.com"}));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("2 行不是域名，未查询：just some words here、!!!@@@")))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
}

TEST_F(Query, UnansweredChecksCountAsInterfaceFailures)
{
    service.setHandler([](const QString& d, const QByteArray&) {
        Reply r = body("200 210");
        if (d == QLatin1String("cut.com"))
            r.mode = LocalService::Mode::CloseMidway;
        if (d == QLatin1String("err.com"))
            r.status = 503;
        return r;
    });
    importNames(QStringLiteral("cut.com\nerr.com\nok.com"));
    click(f()->sButton3);
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|cut.com|3|接口失败", "2|err.com|3|接口失败", "3|ok.com|2|尚未注册"}));

    service.stop(); // refused from now on
    importNames(QStringLiteral("refused.com"));
    click(f()->sButton3);
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("接口失败"));
}

TEST_F(Query, HangingServiceHitsTheTimeLimit)
{
    WriteIniString(QStringLiteral("Main"), QStringLiteral("ServiceTimeout"), QStringLiteral("1"));
    service.setHandler([](const QString&, const QByteArray&) {
        Reply r;
        r.mode = LocalService::Mode::Hang;
        return r;
    });
    importNames(QStringLiteral("hang.com"));
    QElapsedTimer t;
    t.start();
    click(f()->sButton3);
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("接口失败"));
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, BadServiceAddressSendsNothing)
{
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nServiceUrl=ftp://" + service.baseUrl().host().toLatin1() + "\r\n");
    importNames(QStringLiteral("a.com\nb.com"));
    click(f()->sButton3);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")), QStringList{ServiceUrlHelp()});
    EXPECT_TRUE(service.domains().isEmpty());
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, StopDuringABuild)
{
    f()->cbDict->setCurrentIndex(6); // 20000 words
    clickSoon(f()->sButton3); // at the build's first event pass; any query button stops
    click(f()->btnDict);
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
    EXPECT_EQ(w->isStopQuery, 1);
    EXPECT_LT(f()->sgAll->RowCount(), 20001);
    EXPECT_TRUE(service.domains().isEmpty());

    // The next click starts a fresh run.
    importNames(QStringLiteral("again.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"again.com"}));
    EXPECT_EQ(w->isStopQuery, 0);
}

TEST_F(Query, StopKeepsEveryResultFoundSoFar)
{
    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("second.com"))
            click(f()->sButton3); // stop while this answer is on its way
        return body("200 210");
    });
    importNames(QStringLiteral("first.com\nsecond.com\nthird.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"first.com", "second.com"}));
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
    // The answer under way landed on its own row; nothing was thrown away.
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|first.com|5|尚未注册", "2|second.com|6|尚未注册", "3|third.com|5|"}));
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|first.com", "2|second.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
    EXPECT_EQ(w->isStopQuery, 1);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("已查询 2 / 3，未注册 2"));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel1"))->text().startsWith(QStringLiteral("已停止")));

    // "继续查询" goes on with the stopped run: only third.com is asked, and the lists grow on.
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("继续"));
    trigger("mResume");
    EXPECT_EQ(service.domains(), Q({"first.com", "second.com", "third.com"}));
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|first.com", "2|second.com", "3|third.com"}));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("已查询 3 / 3，未注册 3"));
    trigger("mResume");
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")), QStringList{QStringLiteral("没有可以继续的查询。")});
}

// Rows a stopped run left without a final answer (one never asked, one whose answer failed as
// the stop came): closing counts the answered rows and says what 继续查询 can still do, and
// 继续查询 asks both, as --resume does.
TEST_F(Query, WhatAStopLeftOpenIsAskedAgainOnResume)
{
    int limited = 0;
    service.setHandler([&](const QString& d, const QByteArray&) {
        if (d == QLatin1String("second.com") && limited++ == 0) {
            click(f()->sButton3); // stop while this answer is on its way
            Reply r;
            r.status = 429;
            return r;
        }
        return body("200 210");
    });
    importNames(QStringLiteral("first.com\nsecond.com\nthird.com"));
    click(f()->sButton3);
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|first.com|5|尚未注册", "2|second.com|6|接口失败", "3|third.com|5|"}));

    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("取消"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")),
              QStringList{QStringLiteral("有 2 条结果尚未保存。还有 1 个域名未查询，下次启动后可用“继续查询”查完。")});

    ui::testing::queueInput(QStringLiteral("继续"));
    trigger("mResume");
    EXPECT_EQ(service.domains(), Q({"first.com", "second.com", "second.com", "third.com"}));
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|first.com|5|尚未注册", "2|second.com|6|尚未注册", "3|third.com|5|尚未注册"}));
    EXPECT_EQ(f()->pageDomain->tabText(2), QStringLiteral("查询超时(0)"));
}

// The right-click menu offers what can be done at that moment, in each state of the run and
// of the lists, and opens where it was asked for.
TEST_F(Query, TheRightClickMenuFollowsTheRunAndTheLists)
{
    auto* menu = w->findChild<QMenu*>(QStringLiteral("popGoTo"));
    ASSERT_TRUE(menu);
    // The enabled items of the menu opened now, by their names.
    auto offered = [&] {
        const QPoint at = w->mapToGlobal(QPoint(40, 60));
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(40, 60), at);
        QCoreApplication::sendEvent(w, &e);
        EXPECT_EQ(menu->pos(), at);
        QStringList on;
        for (const char* name : {"mStart", "mStop", "mResume", "mRetryBusy", "mDetails", "mCopyNames", "mWatchAdd"})
            if (w->findChild<QAction*>(QLatin1String(name))->isEnabled())
                on << QString::fromLatin1(name).mid(1);
        menu->hide();
        return on.join(QLatin1Char(' '));
    };
    QMap<QString, QString> seen;
    seen[QStringLiteral("idle, empty")] = offered();
    // Building: at the first event pass of a long build.
    bool building = false;
    QObject::connect(w, &TFrmMain::runStateChanged, w, [&](TFrmMain::RunState s) {
        if (s == TFrmMain::RunState::Building && !building) {
            building = true;
            QTimer::singleShot(0, w, [&] {
                seen[QStringLiteral("building")] = offered();
                click(f()->btnDict);
            });
        }
    });
    f()->pageInit->setCurrentWidget(f()->tabCombine);
    f()->cbDict->setCurrentIndex(6); // 20000 words
    click(f()->btnDict);
    ASSERT_TRUE(building);

    // Running, with an answer in the lists; then stopping, with one on its way.
    service.setHandler([&](const QString& d, const QByteArray&) {
        if (d == QLatin1String("b.com")) {
            seen[QStringLiteral("running")] = offered();
            click(f()->sButton3);
            seen[QStringLiteral("stopping")] = offered();
        }
        return body(d == QLatin1String("a.com") ? "200 211" : "200 210");
    });
    importNames(QStringLiteral("a.com\nb.com\nc.com"));
    click(f()->sButton3);
    seen[QStringLiteral("idle, stopped with a name left")] = offered();
    ui::testing::queueInput(QStringLiteral("继续"));
    trigger("mResume");
    seen[QStringLiteral("idle, finished")] = offered();
    f()->pageDomain->setCurrentWidget(f()->tabBusy);
    seen[QStringLiteral("idle, finished, the empty timed-out list in front")] = offered();

    const QMap<QString, QString> expected{
        {QStringLiteral("idle, empty"), QStringLiteral("Start")},
        {QStringLiteral("building"), QStringLiteral("Stop")},
        {QStringLiteral("running"), QStringLiteral("Stop CopyNames WatchAdd")},
        {QStringLiteral("stopping"), QStringLiteral("CopyNames WatchAdd")},
        {QStringLiteral("idle, stopped with a name left"), QStringLiteral("Start Resume Details CopyNames WatchAdd")},
        {QStringLiteral("idle, finished"), QStringLiteral("Start Details CopyNames WatchAdd")},
        {QStringLiteral("idle, finished, the empty timed-out list in front"), QStringLiteral("Start")},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(seen.value(it.key()), it.value()) << it.key().toStdString();
    // The run's own actions come first.
    EXPECT_EQ(menu->actions().first()->objectName(), QStringLiteral("mStart"));
}

// What the window shows of its results: the three lists, their captions and the status bar.
QStringList shownState(TFrmMain* w)
{
    Ui::FrmMain* f = w->form();
    QStringList out = GridRows(f->sgAll, 4) + GridRows(f->sgUReg, 2) + GridRows(f->sgBusy, 2);
    for (int i = 0; i < 3; ++i)
        out << f->pageDomain->tabText(i);
    for (const char* p : {"stabarPanel0", "stabarPanel1", "stabarPanel2"})
        out << w->findChild<QLabel*>(QString::fromLatin1(p))->text();
    return out;
}

// Results neither saved nor exported are replaced only with consent; a cancel anywhere on the
// way leaves the window exactly as it was.
TEST_F(Query, ANewRunAsksBeforeReplacingUnsavedResults)
{
    service.setAnswers({{QStringLiteral("a.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("a.com\nb.com"));
    click(f()->sButton3);
    const QStringList before = shownState(w);
    ASSERT_EQ(GridRows(f()->sgAll, 2).size(), 3);

    importNames(QStringLiteral("c.com"));
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("取消"));
    click(f()->sButton3);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), QStringList{QStringLiteral("当前结果尚未保存。")});
    EXPECT_EQ(shownState(w), before);

    // Agreed to, then declined at the estimate of a long run: still nothing changed.
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("m%1.com").arg(i);
    importNames(many.join(QLatin1Char('\n')));
    w->setQueryPauseMs(5000);
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    ui::testing::queueInput(QStringLiteral("取消"));
    click(f()->sButton3);
    ASSERT_EQ(ui::testing::shownTexts(QStringLiteral("ask")).size(), 2);
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask"))[1].startsWith(QStringLiteral("约 1000 个域名")));
    EXPECT_EQ(shownState(w), before);
    EXPECT_EQ(service.domains(), Q({"a.com", "b.com"}));

    // "保存": the results are saved first, then the new run starts.
    w->setQueryPauseMs(10);
    importNames(QStringLiteral("c.com"));
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("保存"));
    ui::testing::queueInput(QStringLiteral("全部域名"));
    ui::testing::queueInput(path(QStringLiteral("before.csv")));
    click(f()->sButton3);
    EXPECT_TRUE(readFile(QStringLiteral("before.csv")).contains("2,b.com,1,已经注册"));
    EXPECT_EQ(GridRows(f()->sgAll, 2).mid(1), Q({"1|c.com"}));

    // Saved results are replaced without a question; so are those of a cancelled save never.
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("全部域名"));
    ui::testing::queueInput(path(QStringLiteral("c.csv")));
    f()->menuSaveResults->trigger();
    importNames(QStringLiteral("d.com"));
    click(f()->sButton3);
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask")).isEmpty());
    EXPECT_EQ(GridRows(f()->sgAll, 2).mid(1), Q({"1|d.com"}));
}

// "继续查询" names the run; going on brings back the input it was started with, on its tab.
TEST_F(Query, AResumeRestoresTheRunsInputAndTab)
{
    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("second.com"))
            click(f()->sButton3); // stop
        return body("200 210");
    });
    const QString input = QStringLiteral("first.com\nsecond.com\nthird.com");
    importNames(input);
    click(f()->sButton3);
    f()->memImport->setPlainText(QStringLiteral("other.com"));
    f()->pageInit->setCurrentWidget(f()->tabCombine);

    // Text typed since is the user's: it is replaced only when the user says so.
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("继续"));
    ui::testing::queueInput(QStringLiteral("恢复"));
    trigger("mResume");
    const QStringList asked = ui::testing::shownTexts(QStringLiteral("ask"));
    ASSERT_EQ(asked.size(), 2) << "going on with the lists shown replaces nothing";
    EXPECT_EQ(asked[1], QStringLiteral("恢复这次查询的输入吗？"));
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("继续这次查询？（") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("批量输入查询，已查询 2 / 3，未注册 2）"))) << asked[0].toStdString();
    EXPECT_EQ(f()->pageInit->currentWidget(), f()->tabImport);
    EXPECT_EQ(f()->memImport->toPlainText(), input);
    EXPECT_EQ(service.domains(), Q({"first.com", "second.com", "third.com"}));
}

// The inputs are written when they change, not only at close: a crash keeps them.
TEST_F(Query, InputsAreKeptSoonAfterTheyChange)
{
    importNames(QStringLiteral("kept.com"));
    f()->edPrefix->setText(QStringLiteral("pre"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadIniString(QStringLiteral("Inputs"), QStringLiteral("Batch"), {}), QStringLiteral("kept.com"), 10000);
    EXPECT_EQ(ReadIniString(QStringLiteral("Inputs"), QStringLiteral("Prefix"), {}), QStringLiteral("pre"));
    EXPECT_EQ(ReadIniString(QStringLiteral("Inputs"), QStringLiteral("Tab"), {}), QStringLiteral("2"));
}

// The other tabs clean their input as the batch tab does, and say what they did or refuse.
TEST_F(Query, EveryInputTabCleansItsInput)
{
    service.setAnswers({}, "200 211");
    f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
    f()->clbDomainType->SetChecked(0, true); // com
    f()->clbDomainType->SetChecked(1, true); // cn
    const struct {
        const char* typed;
        bool ticked;
        QStringList asked;
    } cases[] = {
        {"http://www.FreeTest2/", true, Q({"freetest2.com", "freetest2.cn"})},
        {"freetest.com", true, Q({"freetest.com", "freetest.cn"})}, // its own type is not a prefix
        {"FreeTest.com", false, Q({"freetest.com"})},              // nothing ticked: asked as it stands
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 2; ++i)
            f()->clbDomainType->SetChecked(i, c.ticked);
        f()->edDomain->setText(QString::fromUtf8(c.typed));
        ui::testing::queueInput(QStringLiteral("不保存，开始"));
        click(f()->btnMultiType);
        QStringList names;
        for (const QString& row : GridRows(f()->sgAll, 2).mid(1))
            names << row.section(QLatin1Char('|'), 1);
        EXPECT_EQ(names, c.asked) << c.typed;
    }
    ui::testing::clear();

    // A bare word in the batch says which types it takes.
    for (int i = 0; i < 2; ++i)
        f()->clbDomainType->SetChecked(i, true);
    importNames(QStringLiteral("barewordfree\nfull.org"));
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("1 个不带后缀的名称将加上已勾选的 2 个类型")))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
    EXPECT_EQ(GridRows(f()->sgAll, 2).size(), 4);

    // A prefix that cannot be part of a name is refused before anything runs.
    const qsizetype asked = service.domains().size();
    const QStringList before = GridRows(f()->sgAll, 4);
    f()->pageInit->setCurrentWidget(f()->tabCombine);
    f()->edPrefix->setText(QStringLiteral("Free X"));
    ui::testing::clear();
    click(f()->btnDict);
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")),
              Q({"前缀或后缀中有不能用于域名的字符：“Free X”。只能用字母、数字、汉字和“-”。"}));
    EXPECT_EQ(service.domains().size(), asked);
    EXPECT_EQ(GridRows(f()->sgAll, 4), before);
}

// Once reported: the program vanished on a right-click in the filtered list right after a
// CSV was saved. The same steps, under the sanitizers.
TEST_F(Query, RightClickOnAFilteredListAfterSavingKeepsTheWindow)
{
    service.setAnswers({{QStringLiteral("free1.com"), "200 210"}, {QStringLiteral("free2.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("free1.com\ntaken.com\nfree2.com"));
    click(f()->sButton3);
    ui::testing::queueInput(QStringLiteral("未注册域名"));
    ui::testing::queueInput(path(QStringLiteral("free.csv")));
    f()->menuSaveResults->trigger();
    f()->pageDomain->setCurrentWidget(f()->tabUnRegDomain);
    w->findChild<QLineEdit*>(QStringLiteral("edFilter"))->setText(QStringLiteral("free2"));
    QCoreApplication::processEvents();
    StringGrid* g = f()->sgUReg;
    for (int r = 0; r < g->model()->rowCount() + 1; ++r) { // on each shown row, and below the last
        const QPoint at = r < g->model()->rowCount() ? g->visualRect(g->model()->index(r, 1)).center() : QPoint(5, g->viewport()->height() - 5);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(g->viewport(), &menu);
        QCoreApplication::processEvents();
        w->popup()->hide();
    }
    EXPECT_EQ(GridRows(g, 2).mid(1), Q({"1|free1.com", "2|free2.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(显示 1 / 共 2)"));
    EXPECT_TRUE(w->isVisible());
}

// "最近的查询…" lists the window's runs and brings one's lists back without asking anyone.
TEST_F(Query, ARecentRunsListsComeBackFromTheJournal)
{
    service.setAnswers({{QStringLiteral("a.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("a.com\nb.com"));
    click(f()->sButton3);
    const QStringList first = GridRows(f()->sgAll, 4), firstFree = GridRows(f()->sgUReg, 2);
    importNames(QStringLiteral("c.com"));
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    const qsizetype asked = service.domains().size();

    QAction* recent = w->findChild<QAction*>(QStringLiteral("mRecentRuns"));
    ASSERT_TRUE(recent);
    // The choice is answered with the item's text: the older run is second in the list.
    RunJournal runs(RunJournal::DefaultPath());
    ASSERT_TRUE(runs.Open(nullptr));
    QList<JournalRun> listed;
    QTRY_COMPARE_WITH_TIMEOUT((listed = runs.Recent({QStringLiteral("import")}, 12)).size(), 2, 10000); // once the window's writer has committed
    const QString older = QDateTime::fromMSecsSinceEpoch(listed[1].started).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    ui::testing::clear();
    ui::testing::queueInput(older + QStringLiteral(" 批量输入查询，已查询 2 / 2，未注册 1，已完成"));
    ui::testing::queueInput(QStringLiteral("不保存，打开")); // c.com's results were not saved
    recent->trigger();
    EXPECT_EQ(GridRows(f()->sgAll, 4), first);
    EXPECT_EQ(GridRows(f()->sgUReg, 2), firstFree);
    EXPECT_EQ(service.domains().size(), asked) << "nothing is asked";
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(1)"));
}

// A zone named in the settings settles the names it delegates before anyone is asked.
TEST_F(Query, TheWindowsZonesSettleTheNamesTheyDelegate)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00");
    writeFile(QStringLiteral("com.zone"), "com. 900 IN SOA a. b. " + today.toLatin1() + " 1800 900 604800 86400\ninzone.com. 172800 IN NS ns1.x.net.\n");
    writeFile(QStringLiteral("Config.ini"), "[Main]\r\nOnTop=0\r\nDnsPrecheck=0\r\nServiceUrl=" + service.baseUrl().toEncoded()
                                                + "\r\nZoneFiles=" + path(QStringLiteral("com.zone")).toUtf8() + "\r\n");
    service.setAnswers({{QStringLiteral("free.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("inzone.com\nfree.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"free.com"}));
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|inzone.com|6|已经注册", "2|free.com|4|尚未注册"}));
    EXPECT_EQ(f()->sgAll->CellHint(3, 1), QStringLiteral("区域文件 com.zone: ") + today);
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(
        QStringLiteral("区域文件 com.zone（com，%1，1 个委派）：1 个已注册").arg(today)))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("已查询 2 / 2，未注册 1"));
}

TEST_F(Query, StopBetweenRequestsPreventsTheNextOne)
{
    w->setQueryPauseMs(400);
    importNames(QStringLiteral("a.com\nb.com"));
    // The first status reaches the view at the event pass after it is written: stop there.
    QObject::connect(f()->sgAll->model(), &QAbstractItemModel::dataChanged, w, [this] {
        if (!f()->sgAll->Cell(3, 1).isEmpty() && w->IsRunning() && w->isStopQuery == 0)
            click(f()->sButton3);
    });
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"a.com"}));
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, RunsDoNotNestAClickDuringARunOnlyStops)
{
    service.setHandler([this](const QString&, const QByteArray&) {
        if (service.domains().size() == 1) {
            click(f()->sButton3); // stop
            click(f()->btnDict);  // the run is still finishing: this only stops too
            EXPECT_TRUE(w->IsRunning());
        }
        return body("200 211");
    });
    importNames(QStringLiteral("outer1.com\nouter2.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"outer1.com"}));
    EXPECT_FALSE(w->IsRunning());
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("已经注册"));

    // The click after that starts a new run.
    service.setAnswers({}, "200 210");
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"outer1.com", "outer1.com", "outer2.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
}

// "重新查询超时域名" asks the timed-out rows again in place: nothing else is lost.
TEST_F(Query, TimedOutNamesAreCheckedAgainInPlace)
{
    service.setAnswers({{QStringLiteral("slow1.com"), "200 213"}, {QStringLiteral("slow2.com"), "200 213"}, {QStringLiteral("free.com"), "200 210"}},
                       "200 211");
    importNames(QStringLiteral("ok.com\nslow1.com\nfree.com\nslow2.com"));
    click(f()->sButton3);
    ASSERT_EQ(f()->sgBusy->RowCount(), 3);
    service.setAnswers({{QStringLiteral("slow2.com"), "200 213"}}, "200 210");
    trigger("mRetryBusy");
    EXPECT_EQ(service.domains().mid(4), Q({"slow1.com", "slow2.com"}));
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|ok.com|2|已经注册", "2|slow1.com|5|尚未注册", "3|free.com|4|尚未注册", "4|slow2.com|5|查询超时"}));
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|free.com", "2|slow1.com"}));
    EXPECT_EQ(GridRows(f()->sgBusy, 2).mid(1), Q({"1|slow2.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));
    EXPECT_EQ(f()->pageDomain->tabText(2), QStringLiteral("查询超时(1)"));
    // The re-check's own count, and the whole list's free names, each said as what it is.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("重新查询 2 / 2；全部 4 个中未注册 2"));

    // With nothing timed out there is nothing to run.
    service.setAnswers({}, "200 210");
    trigger("mRetryBusy");
    trigger("mRetryBusy");
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")), QStringList{QStringLiteral("没有查询超时的域名。")});

    // The results were neither saved nor exported: closing asks, offering to save first. No
    // answer is "取消"; a save that is cancelled keeps the window open too.
    w->close();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), QStringList{QStringLiteral("有 4 条结果尚未保存。")});
    EXPECT_TRUE(w->isVisible());
    ui::testing::queueInput(QStringLiteral("保存"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    ui::testing::queueInput(QStringLiteral("不保存，关闭"));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// Every query button shows the run's state and stops it; the next click starts its own tab's query.
TEST_F(Query, AllThreeButtonsShowTheRun)
{
    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("a.com")) {
            for (QPushButton* b : {f()->btnDict, f()->btnMultiType, f()->sButton3})
                EXPECT_EQ(b->text(), QStringLiteral("终止查询"));
            click(f()->btnMultiType);
        }
        return body("200 210");
    });
    importNames(QStringLiteral("a.com\nb.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"a.com"}));
    for (QPushButton* b : {f()->btnDict, f()->btnMultiType, f()->sButton3})
        EXPECT_EQ(b->text(), QStringLiteral("立刻查询"));
}

TEST_F(Query, AnErrorEndsTheRunAndTheNextClickStarts)
{
    importNames(QStringLiteral("kept.com"));
    click(f()->sButton3);
    const QStringList kept = GridRows(f()->sgAll, 4);
    f()->pageInit->setCurrentWidget(f()->tabCombine);
    f()->cbDict->setCurrentIndex(5); // 坏分类: its word query fails
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->btnDict);
    EXPECT_EQ(GridRows(f()->sgAll, 4), kept) << "a build that failed replaced nothing";
    const QStringList reports = ui::testing::shownTexts(QStringLiteral("report"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Error executing SQL."))) << reports[0].toStdString();
    EXPECT_EQ(f()->btnDict->text(), QStringLiteral("立刻查询"));

    importNames(QStringLiteral("next.com"));
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"kept.com", "next.com"}));
}

TEST_F(Query, OneServiceMeansTheOldSerialPace)
{
    w->setQueryPauseMs(300);
    service.setHandler([](const QString&, const QByteArray&) { return body("200 211", 20); });
    importNames(QStringLiteral("a.com\nb.com\nc.com"));
    click(f()->sButton3);
    ASSERT_EQ(service.arrivals().size(), 3);
    EXPECT_EQ(service.maxOpen(), 1) << "never two requests at once";
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(service.arrivals()[i] - service.arrivals()[i - 1], 300 + 20 - 2) << i;
}

// What a kill leaves on disk is what the journal committed. The journal's files are copied
// from inside the service once it holds every answer sent so far (the window waits in the
// handler meanwhile, so nothing new is written); after the run the copy takes the journal's
// place, as if the program had died then.
TEST_F(Query, AfterAKillTheNextStartGoesOnWithoutAskingTwice)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("k%1.com").arg(i);
    auto answer = [](const QString& d) { return body(d.mid(1).section(QLatin1Char('.'), 0, 0).toInt() % 4 == 0 ? "200 210" : "200 211"); };
    const QString journal = RunJournal::DefaultPath();
    const QString snapshot = path(QStringLiteral("snapshot.db"));
    const int killAt = 6;
    service.setHandler([&](const QString& d, const QByteArray&) {
        if (service.domains().size() == killAt) {
            QElapsedTimer t;
            t.start();
            for (;;) {
                TSQLiteDatabase db(journal, QByteArray());
                if (db.GetTable(QStringLiteral("SELECT count(*) FROM answers"))->IntegerField(0) >= killAt - 1 || t.elapsed() > 20000) {
                    db.Close();
                    for (const char* tail : {"", "-wal"})
                        QFile::copy(journal + QLatin1String(tail), snapshot + QLatin1String(tail));
                    break;
                }
                QThread::msleep(20);
            }
        }
        return answer(d);
    });
    importNames(names.join(QLatin1Char('\n')));
    click(f()->sButton3);
    const QStringList whole = GridRows(f()->sgAll, 4), wholeFree = GridRows(f()->sgUReg, 2);
    ASSERT_EQ(whole.size(), 13);

    windows.main.reset();
    for (const char* tail : {"", "-wal", "-shm"})
        QFile::remove(journal + QLatin1String(tail));
    ASSERT_TRUE(QFile::copy(snapshot, journal));
    QFile::copy(snapshot + QStringLiteral("-wal"), journal + QStringLiteral("-wal"));
    {
        TSQLiteDatabase db(journal, QByteArray());
        EXPECT_EQ(db.GetTable(QStringLiteral("PRAGMA integrity_check"))->Fields(0), QStringLiteral("ok"));
    }
    service.setHandler([&](const QString& d, const QByteArray&) { return answer(d); });
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("继续"));
    reopen();
    EXPECT_TRUE(askedToResume(QStringLiteral("批量输入查询，已查询 5 / 12，未注册 1）"))) << ui::testing::shownTexts(QStringLiteral("ask")).join(QLatin1Char('|')).toStdString();
    // Only the name under way at the kill is asked a second time.
    EXPECT_EQ(service.domains().mid(12), names.mid(killAt - 1));
    EXPECT_EQ(GridRows(f()->sgAll, 4), whole);
    EXPECT_EQ(GridRows(f()->sgUReg, 2), wholeFree);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("stabarPanel0"))->text(), QStringLiteral("已查询 12 / 12，未注册 3"));
}

// Closing during a run asks first; on yes it stops, keeps every answer that came, and the
// next start offers to go on, which asks only the names still without an answer.
TEST_F(Query, ClosingDuringARunAsksAndTheNextStartGoesOn)
{
    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("a.com"))
            w->close(); // no answer queued: the question is declined
        return body("200 210");
    });
    importNames(QStringLiteral("a.com\nb.com\nc.com"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains(), Q({"a.com", "b.com", "c.com"}));
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("ask")), QStringList{QStringLiteral("查询尚未完成，关闭后可在下次启动时继续。关闭吗？")});
    EXPECT_TRUE(w->isVisible());

    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("b.com")) {
            ui::testing::queueInput(QStringLiteral("关闭"));
            w->close();
        }
        return body(d == QLatin1String("b.com") ? "200 211" : "200 210");
    });
    ui::testing::queueInput(QStringLiteral("不保存，开始"));
    click(f()->sButton3);
    EXPECT_EQ(service.domains().mid(3), Q({"a.com", "b.com"}));
    EXPECT_FALSE(w->isVisible());

    // The next start: the offer, then the lists as they were, and only c.com is asked.
    service.setAnswers({}, "200 210");
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("继续"));
    reopen();
    EXPECT_TRUE(askedToResume(QStringLiteral("批量输入查询，已查询 2 / 3，未注册 1）"))) << ui::testing::shownTexts(QStringLiteral("ask")).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(service.domains().mid(5), Q({"c.com"}));
    EXPECT_EQ(GridRows(f()->sgAll, 4).mid(1), Q({"1|a.com|1|尚未注册", "2|b.com|1|已经注册", "3|c.com|1|尚未注册"}));
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|a.com", "2|c.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(2)"));

    // A finished run is offered no more.
    ui::testing::clear();
    reopen();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask")).isEmpty());
}

} // namespace

namespace {
TEST_F(Query, SaveResultsWritesTheChosenListWithItsEvidence)
{
    service.setAnswers({{QStringLiteral("free1.com"), "200 210"}, {QStringLiteral("free2.com"), "200 210"}}, "200 211");
    importNames(QStringLiteral("free1.com\ntaken.com\nfree2.com"));
    click(f()->sButton3);

    // The unregistered list as a workbook; the name without an extension gets .xlsx.
    ui::testing::queueInput(QStringLiteral("未注册域名"));
    ui::testing::queueInput(path(QStringLiteral("unreg")));
    f()->menuSaveResults->trigger();
    const QJsonObject book = ReadWorkbook(path(QStringLiteral("unreg.xlsx")));
    // The sheet is named as the list is, like its Chinese columns.
    const QJsonArray rows = book[QStringLiteral("sheets")].toObject()[QStringLiteral("未注册域名")].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), f()->sgUReg->RowCount());
    // The window's column names; numbers as numbers, so a spreadsheet sorts 10 after 9.
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{QStringLiteral("序号"), QStringLiteral("域名"), QStringLiteral("长度"),
                                                                QStringLiteral("状态"), QStringLiteral("依据"), QStringLiteral("注册商"),
                                                                QStringLiteral("注册日期"), QStringLiteral("到期日期"), QStringLiteral("状态说明")}));
    for (int r = 1; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        EXPECT_EQ(cells[0].toInt(), r);
        EXPECT_EQ(cells[1].toString(), f()->sgUReg->Cell(1, r));
        EXPECT_EQ(cells[2].toInt(), 5);
        EXPECT_EQ(cells[3].toString(), QStringLiteral("尚未注册"));
        EXPECT_EQ(cells[4].toString(), QStringLiteral("服务: 210"));
    }
    EXPECT_EQ(book[QStringLiteral("sheets")].toObject()[QStringLiteral("未注册域名")].toObject()[QStringLiteral("types")].toArray(),
              (QJsonArray{QStringLiteral("n"), QStringLiteral("s")}));

    // The whole list as CSV: a byte-order mark, then every row with its evidence.
    ui::testing::queueInput(QStringLiteral("全部域名"));
    ui::testing::queueInput(path(QStringLiteral("all.csv")));
    f()->menuSaveResults->trigger();
    const QByteArray csv = readFile(QStringLiteral("all.csv"));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              Q({"序号,域名,长度,状态,依据,注册商,注册日期,到期日期,状态说明", "1,free1.com,5,尚未注册,服务: 210,,,,",
                 "2,taken.com,5,已经注册,服务: 211,,,,", "3,free2.com,5,尚未注册,服务: 210,,,,"}));

    // With a filter on, it asks: the rows shown, or all of them.
    f()->pageDomain->setCurrentWidget(f()->tabAllDomain);
    w->findChild<QLineEdit*>(QStringLiteral("edFilter"))->setText(QStringLiteral("free2"));
    QCoreApplication::processEvents();
    ui::testing::queueInput(QStringLiteral("全部域名"));
    ui::testing::queueInput(QStringLiteral("显示的行"));
    ui::testing::queueInput(path(QStringLiteral("shown.csv")));
    f()->menuSaveResults->trigger();
    EXPECT_EQ(QString::fromUtf8(readFile(QStringLiteral("shown.csv")).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1),
              Q({"3,free2.com,5,尚未注册,服务: 210,,,,"}));
    w->findChild<QLineEdit*>(QStringLiteral("edFilter"))->clear();
    // The folder is remembered, and the dialog starts there next time.
    EXPECT_EQ(ReadIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), {}), m_dir.path());
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("查询超时"));
    f()->menuSaveResults->trigger();
    EXPECT_EQ(ui::testing::shownTexts(QStringLiteral("message")), QStringList{QStringLiteral("这个列表是空的，没有可保存的结果。")});
    ui::testing::queueInput(QStringLiteral("全部域名"));
    f()->menuSaveResults->trigger(); // the dialog is cancelled: nothing is written
    const QStringList save = ui::testing::shownTexts(QStringLiteral("save"));
    ASSERT_EQ(save.size(), 1);
    EXPECT_TRUE(save[0].startsWith(m_dir.filePath(QStringLiteral("全部域名-")))) << save[0].toStdString();
}
} // namespace

// --- the journal keeps what is wanted, and one window per journal ---------------------------

// Twenty-five finished runs of the command line never push out the window's unfinished run;
// an unfinished run older than thirty days whose writer is gone does go.
TEST_F(Query, PruningKeepsUnfinishedRunsAndTheLastFinishedOnes)
{
    windows.main.reset();
    const QString file = RunJournal::DefaultPath();
    qint64 windowRun = 0, oldRun = 0;
    {
        RunJournal j(file);
        QString notice;
        ASSERT_TRUE(j.Open(&notice)) << notice.toStdString();
        windowRun = j.BeginRun(QStringLiteral("import"), QStringLiteral("s"), {JournalName{1, QStringLiteral("a.com"), {}, {}}});
        oldRun = j.BeginRun(QStringLiteral("import"), QStringLiteral("s"), {JournalName{1, QStringLiteral("old.com"), {}, {}}});
        j.Flush();
    }
    {
        // The old one: started 40 days ago by a process on another machine that stopped beating.
        TSQLiteDatabase db(file, QByteArray());
        db.ExecSQL(QStringLiteral("UPDATE runs SET started = %1, owner = 'elsewhere:1', heartbeat = 1 WHERE id = %2")
                       .arg(QDateTime::currentMSecsSinceEpoch() - 40LL * 24 * 3600 * 1000)
                       .arg(oldRun));
        // The window's: its writer is gone (another machine, silent for a day).
        db.ExecSQL(QStringLiteral("UPDATE runs SET owner = 'elsewhere:2', heartbeat = %1 WHERE id = %2")
                       .arg(QDateTime::currentMSecsSinceEpoch() - 24LL * 3600 * 1000)
                       .arg(windowRun));
    }
    {
        RunJournal j(file);
        QString notice;
        ASSERT_TRUE(j.Open(&notice));
        for (int i = 0; i < 25; ++i) {
            const qint64 id = j.BeginRun(QStringLiteral("cli"), QStringLiteral("s"), {JournalName{1, QStringLiteral("c%1.com").arg(i), {}, {}}});
            j.SetState(id, QStringLiteral("finished"));
            j.Flush(); // each its own batch, as separate commands are
        }
    }
    {
        TSQLiteDatabase db(file, QByteArray());
        EXPECT_EQ(db.GetTable(QStringLiteral("SELECT count(*) FROM runs WHERE state = 'finished'"))->IntegerField(0), RunJournal::KeepRuns);
        EXPECT_EQ(db.GetTable(QStringLiteral("SELECT count(*) FROM runs WHERE id = %1").arg(windowRun))->IntegerField(0), 1);
        EXPECT_EQ(db.GetTable(QStringLiteral("SELECT count(*) FROM runs WHERE id = %1").arg(oldRun))->IntegerField(0), 0);
    }
    ui::testing::queueInput(QStringLiteral("放弃"));
    reopen();
    EXPECT_TRUE(askedToResume(QStringLiteral("批量输入查询，已查询 0 / 1，未注册 0）"))) << ui::testing::shownTexts(QStringLiteral("ask")).join(QLatin1Char('|')).toStdString();
}

// A second window on the same journal offers nothing of the first's run and changes nothing of it.
TEST_F(Query, ASecondWindowLeavesTheFirstWindowsRunAlone)
{
    windows.main.reset();
    const QString file = RunJournal::DefaultPath();
    {
        RunJournal j(file);
        QString notice;
        ASSERT_TRUE(j.Open(&notice));
        j.BeginRun(QStringLiteral("import"), QStringLiteral("s"), {JournalName{1, QStringLiteral("a.com"), {}, {}}});
        j.Flush();
    }
    // The first window holds the journal.
    QLockFile first(file + QStringLiteral(".lock"));
    ASSERT_TRUE(first.tryLock(0));
    reopen();
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask")).isEmpty());
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("另一个窗口正在使用进度记录")));
    TSQLiteDatabase db(file, QByteArray());
    EXPECT_EQ(db.GetTable(QStringLiteral("SELECT state FROM runs"))->Fields(0), QStringLiteral("running"));
}

// A journal damaged past its own check (an input the fuzzer found) is said at start-up, once,
// and the window works on without it; the file is left as it was.
TEST_F(Query, AJournalThatCannotBeReadIsSaidAtStart)
{
    windows.main.reset();
    const QString file = RunJournal::DefaultPath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_SOURCE_DIR "/fuzz/regressions/journal/malformed-past-quick-check"), file));
    QFile f0(file);
    ASSERT_TRUE(f0.open(QIODevice::ReadOnly));
    const QByteArray before = f0.readAll();
    f0.close();
    reopen();
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("ask")).isEmpty());
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().contains(QStringLiteral("已损坏，读不出其中的查询")))
        << w->findChild<QLabel*>(QStringLiteral("stabarPanel2"))->text().toStdString();
    service.setAnswers({}, "200 210");
    importNames(QStringLiteral("a.com"));
    click(f()->sButton3);
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("尚未注册"));
    QFile f1(file);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), before) << "nothing is written to a journal that cannot be read";
}

// "查询注册详情" and the re-check move a row between the lists as its new answer says, once.
TEST_F(Query, RowsAskedAgainMoveBetweenTheLists)
{
    service.setAnswers({{QStringLiteral("a.com"), "200 210"}, {QStringLiteral("b.com"), "200 210"}, {QStringLiteral("c.com"), "200 211"}});
    importNames(QStringLiteral("a.com\nb.com\nc.com"));
    click(f()->sButton3);
    ASSERT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|a.com", "2|b.com"}));
    // a.com is taken now; b.com is still free.
    service.setAnswers({{QStringLiteral("b.com"), "200 210"}}, "200 211");
    QItemSelectionModel* sel = f()->sgAll->selectionModel();
    sel->clearSelection();
    for (int r : {1, 2})
        sel->select(f()->sgAll->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    trigger("mDetails");
    EXPECT_EQ(GridRows(f()->sgUReg, 2).mid(1), Q({"1|b.com"}));
    EXPECT_EQ(f()->pageDomain->tabText(1), QStringLiteral("未注册域名(1)"));
    EXPECT_EQ(f()->sgAll->Cell(3, 1), QStringLiteral("已经注册"));
    // The export holds what the list holds.
    WriteIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), m_dir.path());
    ui::testing::queueInput(path(QStringLiteral("free")));
    ui::testing::queueInput(QStringLiteral("关闭"));
    f()->menuExport->trigger();
    const QJsonArray rows = ReadWorkbook(path(QStringLiteral("free.xlsx")))[QStringLiteral("sheets")].toObject()[QStringLiteral("sgUReg")]
                                .toObject()[QStringLiteral("rows")]
                                .toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray()[1].toString(), QStringLiteral("b.com"));
}

// Server text pasted into a spreadsheet stays text.
TEST_F(Query, CopiedCellsThatLookLikeFormulasAreGuarded)
{
    service.setAnswers({}, "200 211");
    importNames(QStringLiteral("x.com"));
    click(f()->sButton3);
    CheckAnswer taken = CheckAnswer::Restored(DomainStatus::Taken, {});
    taken.details.registrar = QStringLiteral("=cmd|' /C calc'!A0"); // what a registry could send
    w->lists()->model()->apply(0, taken, ResultsModel::Answer::Details, QDate::currentDate());
    ASSERT_EQ(f()->sgAll->Cell(4, 1), taken.details.registrar);
    f()->sgAll->selectRow(1);
    QTest::keyClick(f()->sgAll, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\t'=cmd|' /C calc'!A0"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("\t=cmd")));
}

// The multi-suffix prompt is no name: typing replaces it, and it is never kept as input.
TEST_F(Query, TheMultiSuffixPromptIsReplacedByTyping)
{
    f()->pageInit->setCurrentWidget(f()->tabMultiSuffix);
    f()->clbDomainType->SetChecked(0, true); // com
    f()->edDomain->clear();
    click(f()->btnMultiType);
    EXPECT_EQ(f()->edDomain->text(), QStringLiteral("请在此处输入要查询的域名"));
    f()->edDomain->setFocus();
    QTest::keyClicks(f()->edDomain, QStringLiteral("freemulti"));
    EXPECT_EQ(f()->edDomain->text(), QStringLiteral("freemulti"));
    // Typed after the prompt all the same, the prompt is no part of the name.
    f()->edDomain->setText(QStringLiteral("请在此处输入要查询的域名freemulti2"));
    click(f()->btnMultiType);
    EXPECT_EQ(service.domains(), Q({"freemulti2.com"}));
    f()->edDomain->setText(QStringLiteral("请在此处输入要查询的域名"));
    w->close();
    EXPECT_FALSE(ReadIniString(QStringLiteral("Inputs"), QStringLiteral("Domain"), QStringLiteral("x")).contains(QStringLiteral("请在此处")));
}

// A window without the journal's lock shows runs but takes none over.
TEST_F(Query, ASecondWindowContinuesNoRun)
{
    service.setHandler([this](const QString& d, const QByteArray&) {
        if (d == QLatin1String("b.com"))
            click(f()->sButton3); // stop
        return body("200 210");
    });
    importNames(QStringLiteral("a.com\nb.com\nc.com"));
    click(f()->sButton3);
    const qsizetype asked = service.domains().size();
    // Another window takes the journal's lock; this one is now the second.
    windows.main.reset();
    QLockFile first(RunJournal::DefaultPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(first.tryLock(0));
    reopen();
    ui::testing::clear();
    ui::testing::queueInput(QStringLiteral("继续"));
    trigger("mResume");
    EXPECT_EQ(service.domains().size(), asked);
    ASSERT_EQ(ui::testing::shownTexts(QStringLiteral("message")).size(), 1);
    EXPECT_TRUE(ui::testing::shownTexts(QStringLiteral("message"))[0].startsWith(QStringLiteral("另一个窗口正在使用查询记录")));
}

// Each state of the window's run with each way out — the stop button, Esc and closing — each
// acting at the first event pass after the window says it entered the state.
TEST_F(Query, StopEscAndCloseActInEveryRunState)
{
    using RunState = TFrmMain::RunState;
    // A zone large enough to be still under way when its state is entered.
    const QString zone = path(QStringLiteral("big.zone.gz"));
    {
        gzFile gz = gzopen(QFile::encodeName(zone).constData(), "wb1");
        ASSERT_NE(gz, nullptr);
        const QByteArray head = "com. 900 IN SOA a. b. 1 2 3 4 5\n";
        gzwrite(gz, head.constData(), unsigned(head.size()));
        QByteArray block;
        for (int i = 0; i < 40000; ++i)
            block += "other.com. NS ns1.example.net.\n";
        for (int i = 0; i < 100; ++i)
            gzwrite(gz, block.constData(), unsigned(block.size()));
        gzclose(gz);
    }
    enum class Act { Button, Esc, Close };
    service.setAnswers({}, "200 211");
    for (const RunState state : {RunState::Building, RunState::ReadingZones, RunState::Running}) {
        for (const Act act : {Act::Button, Act::Esc, Act::Close}) {
            const std::string what = std::to_string(int(state)) + "/" + std::to_string(int(act));
            WriteIniString(QStringLiteral("Main"), QStringLiteral("ZoneFiles"), state == RunState::ReadingZones ? zone : QString());
            windows.main.reset();
            reopen();
            ui::testing::clear();
            const qsizetype asked = service.domains().size();
            bool acted = false;
            QObject::connect(w, &TFrmMain::runStateChanged, w, [&, state, act](RunState s) {
                if (s != state || acted)
                    return;
                acted = true;
                QTimer::singleShot(0, w, [&, act] {
                    if (act == Act::Button)
                        click(f()->sButton3);
                    else if (act == Act::Esc)
                        w->findChild<QAction*>(QStringLiteral("mStop"))->trigger();
                    else {
                        ui::testing::queueInput(QStringLiteral("关闭"));
                        w->close();
                    }
                });
            });
            QPushButton* start = f()->sButton3;
            if (state == RunState::Building) {
                f()->pageInit->setCurrentWidget(f()->tabCombine);
                f()->cbDict->setCurrentIndex(6); // 20000 words
                start = f()->btnDict;
            } else {
                importNames(QStringLiteral("a.com\nb.com\nc.com"));
            }
            click(start);
            EXPECT_TRUE(acted) << what;
            EXPECT_EQ(w->runState(), RunState::Idle) << what;
            if (act == Act::Close) {
                EXPECT_FALSE(w->isVisible()) << what;
            } else {
                EXPECT_TRUE(w->isVisible()) << what;
                EXPECT_EQ(w->isStopQuery, 1) << what;
                EXPECT_EQ(f()->sButton3->text(), QStringLiteral("立刻查询")) << what;
            }
            // Stopped before a run, nothing is asked; stopped in a run, at most what was under way.
            if (state != RunState::Running) {
                EXPECT_EQ(service.domains().size(), asked) << what;
            } else {
                EXPECT_LE(service.domains().size(), asked + 1) << what;
            }
            if (state == RunState::Building && act != Act::Close) {
                EXPECT_EQ(f()->sgAll->RowCount(), 1) << what << ": a stopped build changes nothing on screen";
            }
        }
    }
}

// "导出未注册域名" writes the list in the order it is shown.
TEST_F(Query, TheExportFollowsTheListsSort)
{
    service.setAnswers({}, "200 210");
    importNames(QStringLiteral("bb.com\naaa.com\nc.com"));
    click(f()->sButton3);
    w->SortBy(f()->sgUReg, 1);
    // The header's arrow points up over rows that grow, as people read it (Qt draws its
    // ascending order as a down arrow).
    QStyleOptionHeader shown;
    shown.sortIndicator = f()->sgUReg->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                                      : QStyleOptionHeader::SortUp;
    EXPECT_EQ(shown.sortIndicator, QStyleOptionHeader::SortUp);
    w->SortBy(f()->sgUReg, 1); // a second click: descending
    WriteIniString(QStringLiteral("Main"), QStringLiteral("LastSaveDir"), m_dir.path());
    ui::testing::queueInput(path(QStringLiteral("sorted")));
    ui::testing::queueInput(QStringLiteral("不打开"));
    f()->menuExport->trigger();
    const QJsonArray rows = ReadWorkbook(path(QStringLiteral("sorted.xlsx")))[QStringLiteral("sheets")].toObject()[QStringLiteral("sgUReg")]
                                .toObject()[QStringLiteral("rows")]
                                .toArray();
    QStringList names;
    for (const QJsonValue& r : rows)
        names << r.toArray()[1].toString();
    EXPECT_EQ(names, Q({"域名", "c.com", "bb.com", "aaa.com"}));
}

// The message line is a line of its own, never a fragment at the window's own size; a click
// opens this session's notes, newest first.
TEST_F(Query, NotesAreReadWholeAndKeptInTheLog)
{
    w->resize(760, 480);
    f()->clbDomainType->SetChecked(0, true); // com
    importNames(QStringLiteral("HTTP://www.Free.com/a\nfree.com\nquill\nwords with spaces\n"));
    click(f()->sButton3);
    QLabel* line = w->findChild<QLabel*>(QStringLiteral("stabarPanel2"));
    const QString note = line->text();
    EXPECT_TRUE(note.startsWith(QStringLiteral("整理了 1 行，去掉重复 1 个"))) << note.toStdString();
    // Its first sentence fits the line's width.
    const QString first = note.section(QStringLiteral("，"), 0, 0);
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(first)) << line->width();
    EXPECT_FALSE(w->form()->stabar->isAncestorOf(line)) << "not squeezed beside the progress panels";
    ui::testing::clear();
    QTest::mouseClick(line, Qt::LeftButton);
    const QStringList logs = ui::testing::shownTexts(QStringLiteral("log"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(note)) << logs[0].toStdString();
}
