#pragma once
#include "core/run/CheckRun.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>

// One figure per line: BENCH <name> <value> <unit>
inline void Report(const char* name, double value, const char* unit)
{
    std::printf("BENCH %s %.4f %s\n", name, value, unit);
    std::fflush(stdout);
}

inline double SecondsOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

inline void writeText(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The peak resident memory of the whole process, in KiB; ResetPeakRss() starts it afresh, so
// that what earlier benchmarks used does not count.
inline qint64 peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline void ResetPeakRss()
{
    writeText(QStringLiteral("/proc/self/clear_refs"), "5");
}

// Starts `run` and turns the event loop until it has finished.
inline void RunToEnd(CheckRun& run)
{
    QEventLoop loop;
    QObject::connect(&run, &CheckRun::finished, &loop, &QEventLoop::quit);
    run.Start();
    if (!run.isFinished())
        loop.exec();
}

void BenchGrid();
void BenchStartup();
void BenchGridView();
void BenchResults();
void BenchZone();
void BenchExport();
void BenchSqlite();
void BenchQuery();
void BenchDictionary();
void BenchCollect();
void BenchEngine();
void BenchWatch();
void BenchCli();
void BenchWhois();
void BenchRdapDetails();
void BenchJournal();
