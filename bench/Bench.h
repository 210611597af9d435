#pragma once
#include <QElapsedTimer>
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

void BenchGrid();
void BenchGridView();
void BenchResults();
void BenchZone();
void BenchExport();
void BenchSqlite();
void BenchQuery();
void BenchDictionary();
void BenchCollect();
void BenchEngine();
void BenchCli();
void BenchWhois();
void BenchRdapDetails();
void BenchJournal();
