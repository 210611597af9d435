// Result files as --resume reads them, and rows written by the result writer read back.
// The first byte picks: a CSV or JSON-lines file of the input's bytes, read and resumed; or
// rows made from the input (cells split at 0x1f, rows at 0x1e) written and read back equal.
#include "FuzzSupport.h"
#include "core/results/ResultWriter.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {
bool sameRow(const ResultRow& a, const ResultRow& b)
{
    return a.number == b.number && a.name == b.name && a.length == b.length && a.status == b.status && a.key == b.key
           && a.evidence == b.evidence && a.registrar == b.registrar && a.created == b.created && a.expires == b.expires
           && a.lifecycle == b.lifecycle;
}

void readAndResume(const QByteArray& bytes, bool json)
{
    qsizetype whole = -1;
    const QList<ResultRow> rows = ReadResultRows(bytes, json, &whole);
    FUZZ_CHECK(whole >= 0 && whole <= bytes.size(), "the whole part lies within the file");
    qsizetype again = -1;
    const QList<ResultRow> prefix = ReadResultRows(bytes.left(whole), json, &again);
    FUZZ_CHECK(again == whole && prefix.size() == rows.size(), "the whole part holds every row read");

    const QString file = QDir(fuzz::Scratch()).filePath(json ? QStringLiteral("in.jsonl") : QStringLiteral("in.csv"));
    fuzz::WriteFile(file, bytes);
    QSet<QString> done;
    QString error;
    auto w = ResultWriter::Append(file, &done, &error);
    FUZZ_CHECK(w || !error.isEmpty(), "a refused file says why");
    if (w) {
        FUZZ_CHECK(w->Close(), "a resumed file closes");
        w.reset();
        const QByteArray after = fuzz::ReadFile(file);
        FUZZ_CHECK(after.startsWith(bytes.left(whole)), "resuming keeps every whole row");
        for (const QString& name : done)
            FUZZ_CHECK(!name.isEmpty(), "a done name is a name");
    }
    QFile::remove(file);
}

void roundTrip(const QByteArray& bytes)
{
    QList<ResultRow> rows;
    int number = 0;
    for (const QByteArray& r : bytes.split('\x1e')) {
        const QList<QByteArray> c = r.split('\x1f');
        auto cell = [&](int i) { return QString::fromUtf8(c.value(i)); };
        ++number;
        // Numbers are numbers, as the writer's rows always have them.
        rows << ResultRow{QString::number(number), cell(0), QString::number(c.value(0).size()), cell(1), cell(2),
                          cell(3), cell(4), cell(5), cell(6), cell(7)};
    }
    for (const bool json : {false, true}) {
        const QString file = QDir(fuzz::Scratch()).filePath(json ? QStringLiteral("out.jsonl") : QStringLiteral("out.csv"));
        QString error;
        auto w = ResultWriter::Open(file, true, &error);
        FUZZ_CHECK(w, "a result file opens");
        for (const ResultRow& r : rows)
            FUZZ_CHECK(w->Write(r), "a row is written");
        FUZZ_CHECK(w->Close(), "a result file closes");
        w.reset();
        const QByteArray written = fuzz::ReadFile(file);
        qsizetype whole = -1;
        const QList<ResultRow> back = ReadResultRows(written, json, &whole);
        FUZZ_CHECK(whole == written.size(), "every written row is whole");
        FUZZ_CHECK(back.size() == rows.size(), "every written row reads back");
        for (int i = 0; i < rows.size(); ++i) {
            if (!sameRow(back[i], rows[i])) {
                const ResultRow& a = rows[i];
                const ResultRow& b = back[i];
                const QString w[] = {a.number, a.name, a.length, a.status, a.key, a.evidence, a.registrar, a.created, a.expires, a.lifecycle};
                const QString r[] = {b.number, b.name, b.length, b.status, b.key, b.evidence, b.registrar, b.created, b.expires, b.lifecycle};
                for (int k = 0; k < 10; ++k)
                    if (w[k] != r[k])
                        std::fprintf(stderr, "%s row %d cell %d: wrote %s, read %s\n", json ? "jsonl" : "csv", i, k,
                                     w[k].toUtf8().toHex(' ').constData(), r[k].toUtf8().toHex(' ').constData());
            }
            FUZZ_CHECK(sameRow(back[i], rows[i]), "a row reads back as it was written");
        }
        QFile::remove(file);
    }
}
} // namespace

void fuzz::Prepare() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: readAndResume(bytes, false); break;
    case 1: readAndResume(bytes, true); break;
    default: roundTrip(bytes); break;
    }
    return 0;
}
