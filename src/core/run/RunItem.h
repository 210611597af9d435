#pragma once
// One name on its way through a run's engine, with what the engine keeps of it.

#include "core/verdict/Evidence.h"

#include <QString>
#include <optional>

struct RunItem {
    int tag = 0;
    QString name;
    int attempts = 0;
    std::optional<CheckAnswer> fallback; // the checker's immediate answer, after DNS
    QString testKey;                     // set on a server's self-test names: never reported
    int probe = 0;                       // 1: the registered test name, 2: a surely free name
};
