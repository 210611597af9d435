#pragma once
// Where the program finds its files, wherever it is started from: the current directory
// first (portable use), then the places an installed program keeps them.

#include <QString>
#include <QStringList>

namespace AppPaths {

// lexa.dll: the current directory, beside the program, the share folder; first that exists.
QStringList DictionaryCandidates();
// Empty when there is none; a missing dictionary is never created.
QString FindDictionary();
// One message that names every place looked in.
QString MissingDictionaryText();

// Config.ini: the current directory's when it has one (unless the current directory is not
// trusted), else the user's config folder (where it is created at the first change). --config
// names another file.
QString ConfigFile();
void SetConfigOverride(const QString& file);
// The window works from its folder (portable use); the command line trusts no folder it
// happens to run in: neither its Config.ini nor, unless asked, its server tables.
void SetCurrentDirTrusted(bool config, bool tables);
// The tables shipped with the program (beside it, or in the share folder), never a copy.
QString ShippedServerTable();

// tld-servers.json: the current directory (unless it is the program's own folder), the
// user's data folder, beside the program, the share folder; first that exists, empty when none.
QStringList ServerTableCandidates();
QString FindServerTable();
// whois-servers.json, how each WHOIS server words its replies: looked for the same way.
QStringList WhoisTableCandidates();
// reserved-names.json, the names no one can register: looked for the same way.
QString FindReservedNames();
QString FindWhoisTable();
// ~/.local/share/Quillmere: where a refreshed server table is written.
QString UserDataDir();

// Tests run beside a built dictionary they must not see: look only in the current directory.
void SetDictionaryInCurrentDirOnly(bool on);

} // namespace AppPaths
