// A journal file made of the input's bytes: it is refused, opened or set aside as damaged, and
// a file that is no journal is never changed. (QUILLMERE_FUZZ_SEED=file makes a seed journal.)
#include "FuzzSupport.h"
#include "core/run/RunJournal.h"
#include "core/verdict/Evidence.h"

#include <QDir>
#include <QFile>

namespace {
void makeSeed(const QString& path)
{
    QFile::remove(path);
    RunJournal j(path);
    QString notice;
    FUZZ_CHECK(j.Open(&notice), "a new journal opens");
    const QList<JournalName> names = {{1, QStringLiteral("example.com"), {}, {}}, {2, QStringLiteral("中文.cn"), QStringLiteral("7"), QStringLiteral("2")}};
    const qint64 run = j.BeginRun(QStringLiteral("cli"), QStringLiteral("service"), names, QStringLiteral("{\"batch\":\"example.com\"}"));
    j.Record(run, 1, CheckAnswer::Restored(DomainStatus::Taken, Evidence{EvidenceSource::Rdap, QStringLiteral("rdap.example"), QStringLiteral("200")}));
    j.SetState(run, QStringLiteral("stopped"));
    j.Flush();
}
} // namespace

void fuzz::Prepare()
{
    if (const QByteArray seed = qgetenv("QUILLMERE_FUZZ_SEED"); !seed.isEmpty()) {
        makeSeed(QFile::decodeName(seed));
        std::exit(0);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDir dir(QDir(fuzz::Scratch()).filePath(QStringLiteral("journal")));
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    const QString path = dir.filePath(QStringLiteral("runs.db"));
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(path, bytes);
    bool ok = false;
    {
        RunJournal j(path);
        QString notice;
        ok = j.Open(&notice);
        if (!ok || j.refused())
            FUZZ_CHECK(!notice.isEmpty(), "a journal not opened says why");
        if (j.refused())
            FUZZ_CHECK(fuzz::ReadFile(path) == bytes, "a file that is no journal is left as it was");
        if (ok) {
            for (const JournalRun& r : j.Recent({}, 5)) {
                j.Names(r.id);
                j.Answers(r.id);
                j.Find(r.id);
            }
            j.Latest({QStringLiteral("running"), QStringLiteral("stopped")});
        }
    }
    // The bytes are kept: in place (a journal may change), or in the damaged copy.
    const QStringList damaged = dir.entryList({QStringLiteral("runs.db.damaged-*")}, QDir::Files);
    if (!bytes.isEmpty() && (!damaged.isEmpty() || (!ok && fuzz::ReadFile(path) != bytes))) {
        bool kept = false;
        for (const QString& f : damaged)
            kept = kept || fuzz::ReadFile(dir.filePath(f)) == bytes;
        FUZZ_CHECK(kept, "a journal set aside or not opened keeps its bytes");
    }
    return 0;
}
