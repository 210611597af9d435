#pragma once
// Settings in Config.ini (found as AppPaths::ConfigFile says). Every call opens the file afresh, so a hand
// edit made while the program runs is seen at the next read. Nothing here throws.

#include <QString>

QString IniFilePath();

// The value, or `def` when the file, section or key is missing; empty text when reading fails.
QString ReadIniString(const QString& section, const QString& key, const QString& def);
// "0x"/"0X" + more digits reads as hexadecimal, anything else as decimal; a missing or
// unconvertible value gives `def`; -1 when reading fails.
int ReadIniInteger(const QString& section, const QString& key, int def);
// True when written. Creates the file (UTF-8) and the section as needed.
bool WriteIniString(const QString& section, const QString& key, const QString& value);

// Upper-cases the ASCII letters a-z only (how the maintainer code is compared).
QString AsciiUpper(const QString& s);

// The code that `Who` must match: QUILLMERE_MAINTAINER_CODE when set, else the default
// "KIVO" (compared in upper case).
QString MaintainerCode();
// Whether the maintainer mode is on, decided at the moment a window is shown.
bool IsMaintainerMode();
