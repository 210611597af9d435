#include "core/results/ResultWriter.h"
#include <QCoreApplication>
#include "core/text/TextRules.h"

#include "core/sources/DomainChecker.h"
#include "core/verdict/DomainDetails.h"

#include <QDate>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cstdio>
#include <iterator>
#include <xlsxwriter.h>

namespace {
// New columns go at the end, so that readers that count columns keep working.
const char* const Header[] = {"number", "name", "length", "status", "key", "evidence", "registrar", "created", "expires", "lifecycle"};
// The window's files: its lists' own column names, with the evidence after the status.
const char* const WindowHeader[] = {QT_TRANSLATE_NOOP("ResultWriter", "序号"),     QT_TRANSLATE_NOOP("ResultWriter", "域名"),
                                    QT_TRANSLATE_NOOP("ResultWriter", "长度"),     QT_TRANSLATE_NOOP("ResultWriter", "状态"),
                                    QT_TRANSLATE_NOOP("ResultWriter", "依据"),     QT_TRANSLATE_NOOP("ResultWriter", "注册商"),
                                    QT_TRANSLATE_NOOP("ResultWriter", "注册日期"), QT_TRANSLATE_NOOP("ResultWriter", "到期日期"),
                                    QT_TRANSLATE_NOOP("ResultWriter", "状态说明")};

QStringList headerOf(ResultWriter::Style style)
{
    QStringList out;
    if (style == ResultWriter::Style::Window)
        for (const char* h : WindowHeader)
            out << QCoreApplication::translate("ResultWriter", h);
    else
        for (const char* h : Header)
            out << QString::fromUtf8(h);
    return out;
}

QString lifecycleText(const QString& key)
{
    for (Lifecycle l : {Lifecycle::Expiring, Lifecycle::Redemption, Lifecycle::PendingDelete})
        if (LifecycleKey(l) == key)
            return LifecycleText(l);
    return {};
}

QStringList fieldsOf(const ResultRow& r, ResultWriter::Style style)
{
    if (style == ResultWriter::Style::Window)
        return {r.number, r.name, r.length, r.status, r.evidence, r.registrar, r.created, r.expires, lifecycleText(r.lifecycle)};
    return {r.number, r.name, r.length, r.status, r.key, r.evidence, r.registrar, r.created, r.expires, r.lifecycle};
}

// A CSV cell a spreadsheet program would read as a formula: WHOIS evidence is outside text.
// (A workbook stores text cells as strings, which are never run.)

QByteArray csvField(const QString& v)
{
    QByteArray b = FormulaSafe(v).toUtf8();
    if (b.contains(',') || b.contains('"') || b.contains('\n') || b.contains('\r')) {
        b.replace("\"", "\"\"");
        b = '"' + b + '"';
    }
    return b;
}

class TextWriter : public ResultWriter {
public:
    TextWriter(std::unique_ptr<QFile> file, bool json, Style style = Style::Script) : m_file(std::move(file)), m_json(json), m_style(style) {}
    ~TextWriter() override { Close(); }
    bool start(bool bom)
    {
        if (m_json)
            return true;
        QByteArray head = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        head += headerOf(m_style).join(QLatin1Char(',')).toUtf8();
        return put(head + "\r\n");
    }
    bool Write(const ResultRow& row) override
    {
        if (m_json) {
            const QJsonObject o{{QStringLiteral("number"), row.number.toInt()}, {QStringLiteral("name"), row.name},
                                {QStringLiteral("length"), row.length.toInt()}, {QStringLiteral("status"), row.status},
                                {QStringLiteral("key"), row.key},           {QStringLiteral("evidence"), row.evidence},
                                {QStringLiteral("registrar"), row.registrar}, {QStringLiteral("created"), row.created},
                                {QStringLiteral("expires"), row.expires},   {QStringLiteral("lifecycle"), row.lifecycle}};
            // A string that starts with U+FEFF would lose it to the reader, which takes it for
            // a byte-order mark; escaped, it reads back as written.
            return put(QJsonDocument(o).toJson(QJsonDocument::Compact).replace("\xEF\xBB\xBF", "\\ufeff") + "\n");
        }
        QByteArray line;
        const QStringList f = fieldsOf(row, m_style);
        for (int i = 0; i < f.size(); ++i)
            line += (i ? "," : "") + csvField(f[i]);
        return put(line + "\r\n");
    }
    bool Close() override
    {
        if (!m_file)
            return true;
        const bool ok = m_file->flush() && m_file->error() == QFileDevice::NoError;
        m_file->close();
        m_file.reset();
        return ok;
    }

private:
    bool put(const QByteArray& bytes)
    {
        // Written through at once: a run that is cut short leaves whole lines behind.
        if (!m_file || m_file->write(bytes) != bytes.size() || !m_file->flush()) {
            m_error = m_file ? m_file->errorString() : QCoreApplication::translate("ResultWriter", "文件已关闭");
            return false;
        }
        return true;
    }
    std::unique_ptr<QFile> m_file;
    bool m_json;
    Style m_style;
};

class XlsxWriter : public ResultWriter {
public:
    XlsxWriter(const QString& file, Style style, const QString& sheet) : m_path(QFile::encodeName(file)), m_style(style)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat
        m_wb = workbook_new_opt(m_path.constData(), &options);
        if (m_wb) {
            // Scripts read "results"; a person reads the list's own name, as its columns are named.
            const QByteArray name = style == Style::Script ? QByteArrayLiteral("results")
                                                           : (sheet.isEmpty() ? QCoreApplication::translate("ResultWriter", "查询结果") : sheet.left(31)).toUtf8();
            m_ws = workbook_add_worksheet(m_wb, name.constData());
            m_text = workbook_add_format(m_wb);
            format_set_num_format(m_text, "@");
            m_date = workbook_add_format(m_wb);
            format_set_num_format(m_date, "yyyy-mm-dd");
        }
    }
    ~XlsxWriter() override { Close(); }
    bool ok() const { return m_wb && m_ws; }
    bool start()
    {
        const QStringList head = headerOf(m_style);
        for (int c = 0; c < head.size(); ++c)
            worksheet_write_string(m_ws, 0, lxw_col_t(c), head[c].toUtf8().constData(), m_text);
        return true;
    }
    bool Write(const ResultRow& row) override
    {
        if (!m_wb)
            return false;
        ++m_row;
        const QStringList f = fieldsOf(row, m_style);
        for (int c = 0; c < f.size(); ++c) {
            const QByteArray b = f[c].toUtf8();
            const lxw_row_t r = lxw_row_t(m_row);
            // The window's 序号 and 长度 as numbers, 注册日期 and 到期日期 as dates.
            const bool typed = m_style == Style::Window && !b.isEmpty();
            bool isNumber = false;
            const double number = typed && (c == 0 || c == 2) ? f[c].toDouble(&isNumber) : 0;
            const QDate date = typed && (c == 6 || c == 7) ? QDate::fromString(f[c], Qt::ISODate) : QDate();
            lxw_error e = LXW_NO_ERROR;
            if (b.isEmpty()) {
                e = worksheet_write_blank(m_ws, r, lxw_col_t(c), m_text);
            } else if (isNumber) {
                e = worksheet_write_number(m_ws, r, lxw_col_t(c), number, nullptr);
            } else if (date.isValid()) {
                lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0.0};
                e = worksheet_write_datetime(m_ws, r, lxw_col_t(c), &dt, m_date);
            } else {
                e = worksheet_write_string(m_ws, r, lxw_col_t(c), b.constData(), m_text);
            }
            if (e != LXW_NO_ERROR) {
                m_error = QString::fromUtf8(lxw_strerror(e));
                return false;
            }
        }
        return true;
    }
    bool Close() override
    {
        if (!m_wb)
            return m_error.isEmpty();
        const lxw_error e = workbook_close(m_wb);
        m_wb = nullptr;
        if (e != LXW_NO_ERROR) {
            m_error = QString::fromUtf8(lxw_strerror(e));
            return false;
        }
        return true;
    }

private:
    QByteArray m_path;
    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_ws = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_date = nullptr;
    Style m_style;
    int m_row = 0;
};
} // namespace

bool ResultWriter::FormatOf(const QString& file, Format* format)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    if (file == QLatin1String("-") || ext == QLatin1String("csv"))
        *format = Format::Csv;
    else if (ext == QLatin1String("jsonl"))
        *format = Format::JsonLines;
    else if (ext == QLatin1String("xlsx"))
        *format = Format::Xlsx;
    else
        return false;
    return true;
}

std::unique_ptr<ResultWriter> ResultWriter::Open(const QString& file, bool bom, QString* error, Style style, const QString& sheet)
{
    Format format{};
    if (!FormatOf(file, &format)) {
        *error = QCoreApplication::translate("ResultWriter", "不认识的文件类型：%1（可用 .csv、.xlsx、.jsonl）").arg(file);
        return nullptr;
    }
    if (format == Format::Xlsx) {
        // The workbook is written only when it is closed: make sure now that it can be, not
        // after the whole run (the existing file is kept as it is; a new one is removed again).
        QFile probe(file);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = QCoreApplication::translate("ResultWriter", "无法写入文件：%1（%2）").arg(file, probe.errorString());
            return nullptr;
        }
        probe.close();
        if (!existed)
            probe.remove();
        auto w = std::make_unique<XlsxWriter>(file, style, sheet);
        if (!w->ok()) {
            *error = QCoreApplication::translate("ResultWriter", "无法创建文件：%1").arg(file);
            return nullptr;
        }
        w->start();
        return w;
    }
    auto f = std::make_unique<QFile>();
    const bool ok = file == QLatin1String("-") ? f->open(stdout, QIODevice::WriteOnly)
                                               : (f->setFileName(file), f->open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!ok) {
        *error = QCoreApplication::translate("ResultWriter", "无法写入文件：%1（%2）").arg(file, f->errorString());
        return nullptr;
    }
    auto w = std::make_unique<TextWriter>(std::move(f), format == Format::JsonLines, style);
    if (!w->start(bom && file != QLatin1String("-"))) {
        *error = w->errorText();
        return nullptr;
    }
    return w;
}

ResultRow RowOfAnswer(int number, const QString& name, const CheckAnswer& a, const QDate& today)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return ResultRow{QString::number(number), name, QString::number(dot < 0 ? name.size() : dot), StatusText(a.status()),
                     StatusKey(a.status()), EvidenceText(a.evidence()), a.details.registrar, DateText(a.details.created),
                     DateText(a.details.expires), LifecycleKey(LifecycleOf(a.details, today))};
}

QList<ResultRow> ReadResultRows(const QByteArray& data, bool json, qsizetype* whole)
{
    QList<ResultRow> rows;
    qsizetype end = 0;
    auto rowOf = [](const QStringList& f) {
        return ResultRow{f.value(0), f.value(1), f.value(2), f.value(3), f.value(4),
                         f.value(5), f.value(6), f.value(7), f.value(8), f.value(9)};
    };
    if (json) {
        // JSON escapes line ends inside strings: each line is one row.
        end = data.lastIndexOf('\n') + 1;
        for (QByteArray line : data.left(end).split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            QStringList f;
            for (const char* key : Header) {
                const QJsonValue v = o.value(QLatin1String(key));
                f << (v.isDouble() ? QString::number(v.toInteger()) : v.toString());
            }
            rows << rowOf(f);
        }
    } else {
        // CSV: a quoted cell may hold line ends; a row ends at a line end outside quotes.
        // Read by bytes (the marks are ASCII), so `whole` counts the file's own bytes.
        QList<QByteArray> fields;
        QByteArray cur;
        bool quoted = false, wasQuoted = false, header = true;
        // A cell's own leading U+FEFF is text: kept, as the writer wrote it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        for (qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0; i < data.size(); ++i) {
            const char c = data[i];
            if (quoted) {
                if (c == '"' && i + 1 < data.size() && data[i + 1] == '"') {
                    cur += c;
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cur += c;
                }
            } else if (c == '"') {
                quoted = wasQuoted = true;
            } else if (c == ',') {
                fields << cur;
                cur.clear();
                wasQuoted = false;
            } else if (c == '\n') {
                if (!wasQuoted && cur.endsWith('\r'))
                    cur.chop(1);
                fields << cur;
                cur.clear();
                wasQuoted = false;
                end = i + 1;
                if (fields.size() == 1 && fields.front().isEmpty()) {
                    fields.clear();
                    continue;
                }
                QStringList f;
                for (const QByteArray& b : std::as_const(fields))
                    f << FormulaText(utf8.decode(b));
                if (!header)
                    rows << rowOf(f);
                header = false;
                fields.clear();
            } else if (c == '\r' && wasQuoted) {
                // the row's own line end after a quoted cell
            } else {
                cur += c;
            }
        }
    }
    if (whole)
        *whole = end;
    return rows;
}

std::unique_ptr<ResultWriter> ResultWriter::Append(const QString& file, QSet<QString>* names, QString* error)
{
    Format format{};
    if (!FormatOf(file, &format) || file == QLatin1String("-") || format == Format::Xlsx) {
        *error = QCoreApplication::translate("ResultWriter", "只能接着写 .csv 或 .jsonl 文件：%1").arg(file);
        return nullptr;
    }
    auto f = std::make_unique<QFile>(file);
    if (!f->exists() || f->size() == 0)
        return Open(file, true, error);
    if (!f->open(QIODevice::ReadWrite)) {
        *error = QCoreApplication::translate("ResultWriter", "无法写入文件：%1（%2）").arg(file, f->errorString());
        return nullptr;
    }
    const bool json = format == Format::JsonLines;
    qsizetype end = 0;
    const QByteArray all = f->readAll();
    const QList<ResultRow> rows = ReadResultRows(all, json, &end);
    // A row is whole once its line end (outside quotes) is on disk; anything after the last
    // one was cut off.
    if (!f->resize(end) || !f->seek(end)) {
        *error = QCoreApplication::translate("ResultWriter", "无法写入文件：%1（%2）").arg(file, f->errorString());
        return nullptr;
    }
    const bool header = json || !QByteArrayView(all).first(end).trimmed().isEmpty();
    // A name is done when its last row holds a final answer; a later row replaces an earlier one.
    QHash<QString, bool> final;
    auto isFinal = [](const QString& key, const QString& status) {
        for (DomainStatus st : {DomainStatus::Free, DomainStatus::Taken, DomainStatus::BadParameter})
            if (key == StatusKey(st) || IsStatusText(status, st))
                return true;
        return false;
    };
    for (const ResultRow& r : rows)
        if (!r.name.isEmpty())
            final.insert(r.name, isFinal(r.key, r.status));
    for (auto it = final.cbegin(); it != final.cend(); ++it)
        if (it.value())
            names->insert(it.key());
    auto w = std::make_unique<TextWriter>(std::move(f), json);
    if (!header && !w->start(true)) { // only a cut-off header was there
        *error = w->errorText();
        return nullptr;
    }
    return w;
}

bool WriteTextWorkbook(const QString& file, const QString& sheet, const QList<QStringList>& rows)
{
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.left(31).toUtf8().constData());
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    bool ok = ws != nullptr;
    for (int r = 0; ok && r < rows.size(); ++r)
        for (int c = 0; ok && c < rows[r].size(); ++c)
            ok = rows[r][c].isEmpty() ? worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), text) == LXW_NO_ERROR
                                      : worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), text) == LXW_NO_ERROR;
    return workbook_close(wb) == LXW_NO_ERROR && ok;
}
