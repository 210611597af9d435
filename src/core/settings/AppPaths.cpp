#include "core/settings/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& configOverride()
{
    static QString file;
    return file;
}

bool& currentDirOnly()
{
    static bool on = false;
    return on;
}

bool& trustCwdConfig()
{
    static bool on = true;
    return on;
}

bool& trustCwdTables()
{
    static bool on = true;
    return on;
}

// Beside the program and its share folder; the latter both relative to the program (an
// install under any prefix) and where the build said it would be installed.
QStringList programDirs()
{
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList dirs{exe, QDir::cleanPath(exe + QStringLiteral("/../share/quillmere"))};
#ifdef QUILLMERE_SHARE_DIR
    dirs << QStringLiteral(QUILLMERE_SHARE_DIR);
#endif
    dirs.removeDuplicates();
    return dirs;
}

QStringList inDirs(const QString& name, const QStringList& dirs)
{
    QStringList out;
    for (const QString& d : dirs)
        out << QDir(d).filePath(name);
    out.removeDuplicates();
    return out;
}

QString firstExisting(const QStringList& files)
{
    for (const QString& f : files)
        if (QFileInfo(f).isFile())
            return f;
    return {};
}
} // namespace

namespace AppPaths {

QStringList DictionaryCandidates()
{
    QStringList dirs{QDir::currentPath()};
    if (!currentDirOnly())
        dirs << programDirs();
    return inDirs(QStringLiteral("lexa.dll"), dirs);
}

QString FindDictionary()
{
    return firstExisting(DictionaryCandidates());
}

QString MissingDictionaryText()
{
    return QCoreApplication::translate("AppPaths", "找不到字典文件 lexa.dll。已在以下位置查找：\n") + DictionaryCandidates().join(QLatin1Char('\n'));
}

QString ConfigFile()
{
    if (!configOverride().isEmpty())
        return configOverride();
    const QString here = QDir::current().filePath(QStringLiteral("Config.ini"));
    if (trustCwdConfig() && QFileInfo::exists(here))
        return here;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir.isEmpty() ? here : QDir(dir).filePath(QStringLiteral("Config.ini"));
}

void SetConfigOverride(const QString& file)
{
    configOverride() = file;
}

void SetCurrentDirTrusted(bool config, bool tables)
{
    trustCwdConfig() = config;
    trustCwdTables() = tables;
}

QString ShippedServerTable()
{
    return firstExisting(inDirs(QStringLiteral("tld-servers.json"), programDirs()));
}

namespace {
// The current directory first, unless it is the program's own folder: the copy shipped there
// must not shadow a fresher table in the user's data folder.
QStringList dataFileCandidates(const QString& name)
{
    QStringList dirs;
    const QString cwd = QDir::currentPath();
    if (trustCwdTables() && QFileInfo(cwd).canonicalFilePath() != QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath())
        dirs << cwd;
    const QString data = UserDataDir();
    if (!data.isEmpty())
        dirs << data;
    return inDirs(name, dirs + programDirs());
}
} // namespace

QString UserDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList ServerTableCandidates()
{
    return dataFileCandidates(QStringLiteral("tld-servers.json"));
}

QStringList WhoisTableCandidates()
{
    return dataFileCandidates(QStringLiteral("whois-servers.json"));
}

QString FindReservedNames()
{
    return firstExisting(dataFileCandidates(QStringLiteral("reserved-names.json")));
}

QString FindWhoisTable()
{
    return firstExisting(WhoisTableCandidates());
}

QString FindServerTable()
{
    return firstExisting(ServerTableCandidates());
}

void SetDictionaryInCurrentDirOnly(bool on)
{
    currentDirOnly() = on;
}

} // namespace AppPaths
