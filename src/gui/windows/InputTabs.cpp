// The input tabs of the main window: the dictionary combination, one name on many domain
// types, and the batch list; what they build, how they are checked, and how they are kept
// from one start to the next.
#include "gui/windows/MainFrm.h"
#include <QCoreApplication>
#include "core/settings/Language.h"

#include "ui_MainFrm.h"

#include "core/sources/Registrable.h"
#include "core/results/ResultsModel.h"
#include "core/dictionary/DictionaryQueries.h"
#include "core/settings/IniHelper.h"
#include "core/text/TextRules.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Pump.h"
#include "gui/widgets/SqliteHelperUi.h"
#include "gui/windows/ResultLists.h"
#include "gui/widgets/CheckListBox.h"

#include <QComboBox>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>

namespace {
const char* const PromptSource = QT_TRANSLATE_NOOP("InputTabs", "请在此处输入要查询的域名");

QString DomainPrompt() // the multi-suffix box when empty
{
    return QCoreApplication::translate("InputTabs", PromptSource);
}

// The prompt in either language: a box filled before the language changed still holds one.
QStringList promptSpellings()
{
    return {DomainPrompt(), QString::fromUtf8(PromptSource), language::English("InputTabs", PromptSource)};
}

// What the user typed into the multi-suffix box: the prompt is never part of a name, also when
// typing went on after it ("请在此处输入要查询的域名freemulti" is "freemulti").
QString typedDomain(const QString& text)
{
    for (const QString& p : promptSpellings())
        if (text.startsWith(p))
            return text.mid(p.size());
    return text;
}

// The prompt in the box, selected, so the next key typed replaces it.
void showDomainPrompt(QLineEdit* box)
{
    box->setText(DomainPrompt());
    box->selectAll();
}

// Selects the prompt as a whole when the box gets focus, so that typing replaces it.
class PromptSelector : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::LanguageChange)
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && promptSpellings().contains(box->text()))
                box->setText(DomainPrompt());
        if (e->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->text() == DomainPrompt())
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, box, [box] {
                    if (box->text() == DomainPrompt())
                        box->selectAll();
                });
        return false;
    }
};

// A batch line as a name, cleaned; empty when it is no name at all: words with spaces between
// them, only punctuation, or a character no name can hold. Such a line is said, never asked
// or joined into one.
QString nameOfLine(const QString& raw)
{
    static const QRegularExpression spaced(QStringLiteral("\\S\\s+\\S"));
    const QString line = CleanDomainLine(raw);
    if (line.isEmpty() || raw.trimmed().contains(spaced)
        || !std::all_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'); }))
        return {};
    return line;
}

// The name of the multi-suffix box cleaned as a batch line is: scheme, "www.", path and case
// gone. A name that already ends in one of the listed domain types is that name (`whole`),
// its part before the type the base the ticked types join; any other name with a dot is
// asked as it stands.
struct MultiName {
    QString base;  // joined to each ticked type; empty when the name is only asked as is
    QString whole; // the name as it stands, when it has a domain type of its own
};

MultiName cleanMultiName(const QString& text, const QStringList& types)
{
    QString s = CleanDomainLine(text);
    if (s.startsWith(QLatin1String("www.")) && s.size() > 4)
        s.remove(0, 4);
    if (!s.contains(QLatin1Char('.')))
        return {s, {}};
    QString longest;
    for (const QString& t : types)
        if (s.endsWith(t) && s.size() > t.size() && t.size() > longest.size())
            longest = t;
    return {longest.isEmpty() ? QString() : s.left(s.size() - longest.size()), s};
}

QStringList listedTypes(const CheckListBox* box)
{
    QStringList out;
    for (int i = 0; i < box->Count(); ++i)
        out << DomainSuffix(box->ItemText(i));
    return out;
}

// What a prefix or suffix may hold: letters (CJK among them), digits and '-'.
bool fitsDomainName(const QString& text)
{
    for (QChar c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            return false;
    return true;
}
} // namespace

void TFrmMain::LoadDictCategories()
{
    FillComboBox(m_ui->cbDict, DictionaryQueries::CategoriesSql(), QStringLiteral("Title"), QStringLiteral("Counter"));
    m_ui->cbDict->setCurrentIndex(m_ui->cbDict->count() > 2 ? 2 : -1);
    FitDropDown(m_ui->cbDict);
    FitBatchBox();
}

void TFrmMain::FitDropDown(QComboBox* box)
{
    // The list that drops down shows whole names, however narrow the box; the box's own
    // text is whole in its tooltip.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 28);
    box->setToolTip(box->currentText());
    connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip, Qt::UniqueConnection);
}

void TFrmMain::LoadDomainTypes()
{
    FillComboBox(m_ui->cbDomainType, DictionaryQueries::DomainTypesSql(), QStringLiteral("Word"), QStringLiteral("Country"));
    FitDropDown(m_ui->cbDomainType);
}

void TFrmMain::LoadDomainTypeChecks()
{
    FillCheckListBox(m_ui->clbDomainType, DictionaryQueries::DomainTypesSql(), QStringLiteral("Word"), QStringLiteral("Country"));
}

namespace {
const QString Inputs = QStringLiteral("Inputs");
constexpr qsizetype MaxBatchText = 1024 * 1024;

// One line of Config.ini holds the batch text: its line breaks and backslashes escaped.
QString escapeLines(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n")).remove(QLatin1Char('\r'));
    return out;
}

QString unescapeLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            out += text[i + 1] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : text[i + 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

void TFrmMain::SaveInputs()
{
    // What the user typed and picked, for the next start.
    WriteIniString(Inputs, QStringLiteral("Prefix"), m_ui->edPrefix->text());
    WriteIniString(Inputs, QStringLiteral("Suffix"), m_ui->edSuffix->text());
    WriteIniString(Inputs, QStringLiteral("Category"), QString::number(m_ui->cbDict->currentIndex()));
    WriteIniString(Inputs, QStringLiteral("DomainType"), QString::number(m_ui->cbDomainType->currentIndex()));
    WriteIniString(Inputs, QStringLiteral("Ticked"), TickedTypes().join(QLatin1Char('|')));
    const QString batch = m_ui->memImport->toPlainText();
    WriteIniString(Inputs, QStringLiteral("Batch"), batch.size() <= MaxBatchText ? escapeLines(batch) : QString());
    WriteIniString(Inputs, QStringLiteral("Domain"), typedDomain(m_ui->edDomain->text()));
    WriteIniString(Inputs, QStringLiteral("Tab"), QString::number(m_ui->pageInit->currentIndex()));
    WriteIniString(Inputs, QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
}

void TFrmMain::RestoreInputs()
{
    if (std::exchange(m_inputsRestored, true) || ReadIniString(Inputs, QStringLiteral("Tab"), QString()).isEmpty())
        return; // once per start; never saved: the defaults stand
    m_ui->edPrefix->setText(ReadIniString(Inputs, QStringLiteral("Prefix"), QString()));
    m_ui->edSuffix->setText(ReadIniString(Inputs, QStringLiteral("Suffix"), QString()));
    const int category = ReadIniInteger(Inputs, QStringLiteral("Category"), -1);
    if (category > 0 && category < m_ui->cbDict->count())
        m_ui->cbDict->setCurrentIndex(category);
    const int type = ReadIniInteger(Inputs, QStringLiteral("DomainType"), -1);
    if (type >= 0 && type < m_ui->cbDomainType->count())
        m_ui->cbDomainType->setCurrentIndex(type);
    const QStringList ticked = ReadIniString(Inputs, QStringLiteral("Ticked"), QString()).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
        m_ui->clbDomainType->SetChecked(i, ticked.contains(m_ui->clbDomainType->ItemText(i)));
    m_ui->memImport->setPlainText(unescapeLines(ReadIniString(Inputs, QStringLiteral("Batch"), QString())));
    const QString domain = ReadIniString(Inputs, QStringLiteral("Domain"), QString());
    if (!domain.isEmpty())
        m_ui->edDomain->setText(typedDomain(domain));
    const int tab = ReadIniInteger(Inputs, QStringLiteral("Tab"), 0);
    if (tab >= 0 && tab < m_ui->pageInit->count())
        m_ui->pageInit->setCurrentIndex(tab);
    const QByteArray geometry = QByteArray::fromBase64(ReadIniString(Inputs, QStringLiteral("Geometry"), QString()).toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void TFrmMain::cbDictChange()
{
    if (m_ui->cbDict->currentIndex() == 0)
        m_ui->cbDict->setCurrentIndex(1);
}

void TFrmMain::TickTypes(const QStringList& which)
{
    // Every type (an empty list), or those whose domain suffix is named.
    for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
        m_ui->clbDomainType->SetChecked(i, which.isEmpty() || which.contains(DomainSuffix(m_ui->clbDomainType->ItemText(i))));
}

void TFrmMain::btnCleanCheckListBoxClick()
{
    for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
        m_ui->clbDomainType->SetChecked(i, false);
}


void TFrmMain::BuildCombineList()
{
    const QString key = CategoryKey(m_ui->cbDict->currentText());
    auto words = DictionaryQueries::CategoryWords(key);
    ResultsModel* results = BuildTarget();
    results->reserve(int(words->RowCount()));
    const QString type = DomainSuffix(m_ui->cbDomainType->currentText());
    // Names are asked in lower case, as the other tabs ask them.
    const QString prefix = CleanDomainLine(m_ui->edPrefix->text()), suffix = CleanDomainLine(m_ui->edSuffix->text());
    int r = 0;
    while (!words->AtEnd()) {
        ui::ProcessMessages();
        if (isStopQuery == 1)
            return; // a stopped build keeps only the rows it wrote
        ++r;
        const QString name = prefix + words->FieldValByNameAsString(QStringLiteral("Word")) + suffix;
        results->append(name + type, r, int(name.size()));
        words->NextRow();
    }
}

void TFrmMain::BuildMultiSuffixList()
{
    ResultsModel* results = BuildTarget();
    const int count = m_ui->clbDomainType->Count();
    const QString text = DelphiTrim(typedDomain(m_ui->edDomain->text()));
    const MultiName name = cleanMultiName(text, listedTypes(m_ui->clbDomainType));
    for (int i = 0; i < count; ++i) {
        ui::ProcessMessages();
        if (isStopQuery == 1)
            return;
        if (!m_ui->clbDomainType->Checked(i))
            continue;
        if (text.isEmpty() || (name.base.isEmpty() && name.whole.isEmpty())) {
            showDomainPrompt(m_ui->edDomain);
            return;
        }
        if (name.base.isEmpty()) { // a name of a type not listed: asked as it stands, once
            results->append(name.whole, results->size() + 1);
            return;
        }
        // Numbers run on without gaps.
        results->append(name.base + DomainSuffix(m_ui->clbDomainType->ItemText(i)), results->size() + 1, int(name.base.size()));
    }
    // Nothing ticked: a whole name is asked as it stands.
    if (results->size() == 0 && TickedTypes().isEmpty() && !name.whole.isEmpty())
        results->append(name.whole, 1);
}

void TFrmMain::BuildImportList()
{
    // Each line cleaned (scheme, www., path, port, case), each name once; a bare name gets
    // every domain type ticked on the multi-suffix tab.
    QStringList suffixes;
    for (const QString& type : TickedTypes())
        suffixes << DomainSuffix(type);
    QTextDocument* doc = m_ui->memImport->document();
    const int count = doc->blockCount();
    QSet<QString> seen;
    int changed = 0, duplicates = 0, shortened = 0, bare = 0;
    QStringList notNames; // every line is accounted for: these are said, never asked or joined
    for (int i = 0; i < count; ++i) {
        ui::ProcessMessages();
        if (isStopQuery == 1)
            return;
        const QString raw = DelphiTrim(doc->findBlockByNumber(i).text());
        if (raw.trimmed().isEmpty())
            continue;
        const QString line = nameOfLine(raw);
        if (line.isEmpty()) {
            notNames << raw.trimmed();
            continue;
        }
        if (line != raw)
            ++changed;
        // A name under a registrable domain ("blog.example.com") is asked as that domain: the
        // registry holds no other object, and its "not found" would read as free.
        bool below = false;
        const QString full = line.contains(QLatin1Char('.')) ? RegistrableCandidate(line, &below) : line;
        shortened += below ? 1 : 0;
        bare += line.contains(QLatin1Char('.')) ? 0 : 1;
        const QStringList names = line.contains(QLatin1Char('.')) ? QStringList{full} : [&] {
            QStringList out;
            for (const QString& s : std::as_const(suffixes))
                out << line + s;
            return out;
        }();
        for (const QString& name : names) {
            if (seen.contains(name)) {
                ++duplicates;
                continue;
            }
            seen.insert(name);
            AppendName(name);
        }
    }
    QStringList note;
    if (changed > 0)
        note << QCoreApplication::translate("InputTabs", "整理了 %n 行", nullptr, int(changed));
    if (shortened > 0)
        note << QCoreApplication::translate("InputTabs", "%n 个子域名改为查询其可注册的域名", nullptr, int(shortened));
    if (duplicates > 0)
        note << QCoreApplication::translate("InputTabs", "去掉重复 %n 个", nullptr, int(duplicates));
    if (bare > 0)
        note << QCoreApplication::translate("InputTabs", "%n 个不带后缀的名称将加上已勾选的 %1 个类型", nullptr, int(bare)).arg(suffixes.size());
    if (!notNames.isEmpty())
        note << QCoreApplication::translate("InputTabs", "%n 行不是域名，未查询：%1", nullptr, int(notNames.size())).arg(notNames.mid(0, 3).join(QCoreApplication::translate("InputTabs", "、")) + (notNames.size() > 3 ? QStringLiteral(" …") : QString()));
    m_inputNote = note.join(QCoreApplication::translate("InputTabs", "，"));
}

QStringList TFrmMain::TickedTypes() const
{
    QStringList ticked;
    for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
        if (m_ui->clbDomainType->Checked(i))
            ticked << m_ui->clbDomainType->ItemText(i);
    return ticked;
}

bool TFrmMain::CheckInputs(QWidget* tab)
{
    // Said once, before anything runs.
    if (tab == m_ui->tabCombine) {
        for (const QString& part : {m_ui->edPrefix->text(), m_ui->edSuffix->text()})
            if (!fitsDomainName(part)) {
                ui::ShowMessage(QCoreApplication::translate("InputTabs", "前缀或后缀中有不能用于域名的字符：“%1”。只能用字母、数字、汉字和“-”。").arg(part));
                return false;
            }
        return true;
    }
    if (tab == m_ui->tabMultiSuffix) {
        const QString text = DelphiTrim(typedDomain(m_ui->edDomain->text()));
        const MultiName name = cleanMultiName(text, listedTypes(m_ui->clbDomainType));
        if (text.isEmpty() || (name.base.isEmpty() && name.whole.isEmpty())) {
            showDomainPrompt(m_ui->edDomain);
            ui::ShowMessage(QCoreApplication::translate("InputTabs", "请先输入要查询的名称。"));
            return false;
        }
        if (TickedTypes().isEmpty() && name.whole.isEmpty()) {
            ui::ShowMessage(QCoreApplication::translate("InputTabs", "请先勾选要查询的域名类型。"));
            return false;
        }
        return true;
    }
    if (tab == m_ui->tabImport) {
        bool any = false;
        QStringList bare; // the first few, to name them
        QTextDocument* doc = m_ui->memImport->document();
        for (int i = 0; i < doc->blockCount(); ++i) {
            const QString line = nameOfLine(doc->findBlockByNumber(i).text());
            any = any || !line.isEmpty();
            if (!line.isEmpty() && !line.contains(QLatin1Char('.')) && bare.size() < 4)
                bare << line;
        }
        if (!any) {
            ui::ShowMessage(QCoreApplication::translate("InputTabs", "请在左边输入要查询的域名，每行一个。"));
            return false;
        }
        if (!bare.isEmpty() && TickedTypes().isEmpty()) {
            const QString named = bare.mid(0, 3).join(QCoreApplication::translate("InputTabs", "、")) + (bare.size() > 3 ? QStringLiteral("…") : QString());
            ui::ShowMessage(QCoreApplication::translate("InputTabs", "有不带后缀的名称（%1）：请在“多后缀查询”页勾选要加上的域名类型，或写出完整域名。").arg(named));
            return false;
        }
    }
    return true;
}

void TFrmMain::AppendName(const QString& name)
{
    ResultsModel* results = BuildTarget();
    results->append(name, results->size() + 1);
}

QString TFrmMain::InputsOfRun() const
{
    QJsonObject o;
    if (m_runSource == QLatin1String("combine")) {
        o.insert(QStringLiteral("prefix"), m_ui->edPrefix->text());
        o.insert(QStringLiteral("category"), m_ui->cbDict->currentText());
        o.insert(QStringLiteral("suffix"), m_ui->edSuffix->text());
        o.insert(QStringLiteral("type"), m_ui->cbDomainType->currentText());
    } else if (m_runSource == QLatin1String("multi") || m_runSource == QLatin1String("import")) {
        o.insert(QStringLiteral("ticked"), QJsonArray::fromStringList(TickedTypes()));
        if (m_runSource == QLatin1String("multi"))
            o.insert(QStringLiteral("domain"), typedDomain(m_ui->edDomain->text()));
        else if (const QString batch = m_ui->memImport->toPlainText(); batch.size() <= MaxBatchText)
            o.insert(QStringLiteral("batch"), batch);
    } else {
        return {};
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void TFrmMain::RestoreRunInputs(const JournalRun& run)
{
    // The tab the run came from, with what it was started with.
    QWidget* tab = run.source == QLatin1String("combine") ? m_ui->tabCombine
                   : run.source == QLatin1String("multi") ? m_ui->tabMultiSuffix
                   : run.source == QLatin1String("import") ? m_ui->tabImport
                                                           : nullptr;
    if (!tab)
        return;
    const QJsonObject o = QJsonDocument::fromJson(run.input.toUtf8()).object();
    if (o.isEmpty()) {
        m_ui->pageInit->setCurrentWidget(tab);
        return;
    }
    // Typed text is the user's: it is replaced only when it is empty, or when asked.
    auto differs = [&](const QString& key, const QString& now) {
        return o.contains(key) && !now.trimmed().isEmpty() && now != o.value(key).toString();
    };
    const QString domain = typedDomain(m_ui->edDomain->text());
    const bool typed = differs(QStringLiteral("prefix"), m_ui->edPrefix->text()) || differs(QStringLiteral("suffix"), m_ui->edSuffix->text())
                       || differs(QStringLiteral("domain"), domain) || differs(QStringLiteral("batch"), m_ui->memImport->toPlainText());
    if (typed && !ui::Ask(QCoreApplication::translate("InputTabs", "恢复这次查询的输入吗？"), QCoreApplication::translate("InputTabs", "恢复"), QCoreApplication::translate("InputTabs", "保留现有输入")))
        return;
    m_ui->pageInit->setCurrentWidget(tab);
    auto pick = [](QComboBox* box, const QJsonValue& v) {
        if (const int i = box->findText(v.toString()); v.isString() && i >= 0)
            box->setCurrentIndex(i);
    };
    if (o.contains(QStringLiteral("prefix")))
        m_ui->edPrefix->setText(o.value(QStringLiteral("prefix")).toString());
    if (o.contains(QStringLiteral("suffix")))
        m_ui->edSuffix->setText(o.value(QStringLiteral("suffix")).toString());
    pick(m_ui->cbDict, o.value(QStringLiteral("category")));
    pick(m_ui->cbDomainType, o.value(QStringLiteral("type")));
    if (o.contains(QStringLiteral("ticked"))) {
        const QVariantList ticked = o.value(QStringLiteral("ticked")).toArray().toVariantList();
        for (int i = 0; i < m_ui->clbDomainType->Count(); ++i)
            m_ui->clbDomainType->SetChecked(i, ticked.contains(m_ui->clbDomainType->ItemText(i)));
    }
    if (o.contains(QStringLiteral("domain")))
        m_ui->edDomain->setText(o.value(QStringLiteral("domain")).toString());
    if (o.contains(QStringLiteral("batch")))
        m_ui->memImport->setPlainText(o.value(QStringLiteral("batch")).toString());
}

void TFrmMain::WatchInputs()
{
    // Written a second after the last change, not only at close: a crash loses at most that.
    m_saveInputs = new QTimer(this);
    m_saveInputs->setSingleShot(true);
    m_saveInputs->setInterval(1000);
    connect(m_saveInputs, &QTimer::timeout, this, [this] { ui::Guard([this] { SaveInputs(); }); });
    auto later = [this] {
        if (m_inputsRestored)
            m_saveInputs->start();
    };
    for (QLineEdit* e : {m_ui->edPrefix, m_ui->edSuffix, m_ui->edDomain})
        connect(e, &QLineEdit::textChanged, this, later);
    m_ui->edDomain->installEventFilter(new PromptSelector(m_ui->edDomain));
    connect(m_ui->memImport, &QPlainTextEdit::textChanged, this, later);
    for (QComboBox* b : {m_ui->cbDict, m_ui->cbDomainType})
        connect(b, &QComboBox::currentIndexChanged, this, later);
    connect(m_ui->pageInit, &QTabWidget::currentChanged, this, later);
    connect(m_ui->clbDomainType, &QListWidget::itemChanged, this, later);
}
