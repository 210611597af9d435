// `quillmere check` of 600 names against a local service that answers at once, with a 100 ms gap
// on its one host: the pacing bound is 599 gaps, about a minute.
#include "Bench.h"
#include "support/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

void BenchCli()
{
    constexpr int Names = 600;
    QDir().mkpath(QStringLiteral("cli"));
    QDir::setCurrent(QStringLiteral("cli"));
    LocalService service;
    service.start();
    service.setAnswers({}, "200 211");
    QFile names(QStringLiteral("names.txt"));
    names.open(QIODevice::WriteOnly);
    for (int i = 0; i < Names; ++i)
        names.write(QByteArray("bench") + QByteArray::number(i) + ".com\n");
    names.close();
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    const double wall = SecondsOf([&] {
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmere"),
                {QStringLiteral("check"), QStringLiteral("--file"), QStringLiteral("names.txt"), QStringLiteral("--out"),
                 QStringLiteral("out.csv"), QStringLiteral("--service-url"), service.baseUrl().toString(),
                 QStringLiteral("--server-gap-ms"), QStringLiteral("100"), QStringLiteral("--no-dns")});
        if (p.waitForStarted())
            loop.exec();
    });
    if (p.exitCode() != 0 || service.domains().size() != Names)
        qFatal("the command line run failed: %s", p.readAllStandardError().constData());
    Report("cli_check_vs_limit_ratio", wall / ((Names - 1) * 0.1), "ratio");
    QDir::setCurrent(QStringLiteral(".."));
}
