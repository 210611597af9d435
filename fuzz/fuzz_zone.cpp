// A zone file, master-file lines or a list of names, read plain and gzip-compressed: both
// read alike, twice alike, and mark only the run's own rows.
#include "FuzzSupport.h"
#include "core/run/RunJournal.h"
#include "core/sources/ZoneFile.h"

#include <QDir>
#include <QFile>
#include <zlib.h>

namespace {
// Row numbers are 1 to 8 in this order. They mix ASCII, Unicode and several label depths.
const char* const RunNames[] = {"example.com", "upper.com", "example.com.cn", "deep.cn", "listed.sk", "中文.com", "a.co.uk", "x.net"};

const ZoneNames& names()
{
    // This is built once on the first call, which Prepare makes.
    static const ZoneNames n = [] {
        QList<JournalName> out;
        for (int i = 0; i < int(std::size(RunNames)); ++i)
            out.append(JournalName{i + 1, QString::fromUtf8(RunNames[i]), QString(), QString()});
        return ZoneNames(out);
    }();
    return n;
}

bool sameScan(const ZoneScan& a, const ZoneScan& b)
{
    // Errors are compared only by whether one is present, not by their text.
    return a.origin == b.origin && a.serial == b.serial && a.delegations == b.delegations && a.rows == b.rows
           && a.error.isEmpty() == b.error.isEmpty();
}
} // namespace

void fuzz::Prepare()
{
    names();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the file name, so 6 % 4 = 2 gives "sk.zone". The gzip copy adds ".gz"
    // to it.
    static const char* const files[] = {"com.zone", "cn.txt", "sk.zone", "names.txt"};
    const QString plain = QDir(fuzz::Scratch()).filePath(QLatin1String(files[data[0] % 4]));
    const QString packed = plain + QStringLiteral(".gz");
    const QByteArray text = fuzz::Bytes(data + 1, size - 1);
    fuzz::WriteFile(plain, text);
    // "wb1" writes with gzip level 1.
    gzFile gz = gzopen(QFile::encodeName(packed).constData(), "wb1");
    FUZZ_CHECK(gz, "gzip file opens");
    // An empty input is not written, which leaves an empty gzip file that must still read like the
    // empty plain file.
    if (!text.isEmpty())
        gzwrite(gz, text.constData(), unsigned(text.size()));
    gzclose(gz);

    const ZoneScan a = ScanZone(plain, names());
    const ZoneScan again = ScanZone(plain, names());
    const ZoneScan b = ScanZone(packed, names());
    FUZZ_CHECK(sameScan(a, again), "a zone reads the same twice");
    FUZZ_CHECK(sameScan(a, b), "plain and gzip read alike");
    for (int row : a.rows)
        FUZZ_CHECK(row >= 1 && row <= int(std::size(RunNames)), "only the run's rows are marked");
    if (!a.error.isEmpty())
        FUZZ_CHECK(a.rows.empty(), "an unusable zone marks nothing");
    a.evidence();
    QFile::remove(plain);
    QFile::remove(packed);
    return 0;
}
