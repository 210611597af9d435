#pragma once
// Check results written to a file as they arrive: CSV, JSON lines or a workbook, chosen by
// the file's extension. Each row is on disk (CSV, JSON lines) as soon as it is written, so
// a run that ends early still leaves a valid file.

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <memory>

struct ResultRow {
    QString number;
    QString name;
    QString length;
    QString status;   // "尚未注册" …, empty when the service gave no code
    QString key;      // "free", "taken", "bad", "timeout", "failed", "none", or empty
    QString evidence; // "RDAP rdap.verisign.com: 404" …
    QString registrar;
    QString created;   // YYYY-MM-DD
    QString expires;   // YYYY-MM-DD
    QString lifecycle; // "pending-delete", "redemption", "expiring", or empty
};

class ResultWriter {
public:
    enum class Format { Csv, JsonLines, Xlsx };
    // Script: the command line's columns, English names, every cell text (scripts read them).
    // Window: what the window's lists show, Chinese names, no status key; a workbook keeps
    // numbers as numbers and dates as dates, so a spreadsheet sorts them right.
    enum class Style { Script, Window };
    virtual ~ResultWriter() = default;

    // "-" is standard output (CSV). `bom` starts a CSV file with a UTF-8 byte-order mark, so
    // spreadsheet programs read its Chinese text.
    // A workbook's one sheet is "results" for scripts; for the window, `sheet` (the list's own
    // name), else "查询结果".
    static std::unique_ptr<ResultWriter> Open(const QString& file, bool bom, QString* error, Style style = Style::Script,
                                              const QString& sheet = {});
    // Opens a .csv or .jsonl file to go on writing at its end. Its whole rows stay; a last row
    // cut off in the middle (a killed run) is dropped. `names` gets the names of the rows kept.
    // A missing or empty file starts as Open() starts it.
    static std::unique_ptr<ResultWriter> Append(const QString& file, QSet<QString>* names, QString* error);
    // The format an output file's extension asks for; false for an unknown extension.
    static bool FormatOf(const QString& file, Format* format);

    virtual bool Write(const ResultRow& row) = 0;
    virtual bool Close() = 0;
    const QString& errorText() const { return m_error; }

protected:
    QString m_error;
};

// The rows of a .csv or .jsonl file the script style wrote, in order (a CSV file's first row
// is its column names). `whole` gets the length of the part that ends with a whole row: what
// follows it was cut off, and is not read.
QList<ResultRow> ReadResultRows(const QByteArray& data, bool json, qsizetype* whole = nullptr);

// A workbook of one sheet whose cells are all text; false when it cannot be written.
bool WriteTextWorkbook(const QString& file, const QString& sheet, const QList<QStringList>& rows);

struct CheckAnswer;
class QDate;
// The row of one answer; the lifecycle as of `today`.
ResultRow RowOfAnswer(int number, const QString& name, const CheckAnswer& a, const QDate& today);
