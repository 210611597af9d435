#include "core/settings/IniHelper.h"

#include "core/settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

constexpr qint64 MaxIniBytes = 16 * 1024 * 1024;

// Reads the file as lines; nullopt when it is missing, an error text when unreadable.
struct IniText {
    bool exists = false;
    bool failed = false;
    QStringList lines;
};

IniText loadIni()
{
    IniText out;
    QFile f(IniFilePath());
    if (!f.exists())
        return out;
    out.exists = true;
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxIniBytes) {
        out.failed = true;
        return out;
    }
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto dec = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = dec.decode(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QString::fromLocal8Bit(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    out.lines = text.split(QLatin1Char('\n'));
    for (QString& l : out.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return out;
}

std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool keyLine(const QString& line, QString& key, QString& value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<QString> lookup(const QStringList& lines, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QString& line : lines) {
        if (auto s = sectionName(line)) {
            inSection = sameName(*s, section);
            continue;
        }
        QString k, v;
        if (inSection && keyLine(line, k, v) && sameName(k, key))
            return v;
    }
    return std::nullopt;
}

} // namespace

QString IniFilePath()
{
    return AppPaths::ConfigFile();
}

QString ReadIniString(const QString& section, const QString& key, const QString& def)
{
    const IniText ini = loadIni();
    if (ini.failed)
        return {};
    if (!ini.exists)
        return def;
    return lookup(ini.lines, section, key).value_or(def);
}

int ReadIniInteger(const QString& section, const QString& key, int def)
{
    const IniText ini = loadIni();
    if (ini.failed)
        return -1;
    const std::optional<QString> v = ini.exists ? lookup(ini.lines, section, key) : std::nullopt;
    if (!v || v->isEmpty())
        return def;
    bool ok = false;
    int n = 0;
    if (v->size() > 2 && (v->startsWith(QLatin1String("0x")) || v->startsWith(QLatin1String("0X"))))
        n = int(v->mid(2).toUInt(&ok, 16));
    else
        n = v->toInt(&ok, 10);
    return ok ? n : def;
}

bool WriteIniString(const QString& section, const QString& key, const QString& value)
{
    IniText ini = loadIni();
    if (ini.failed)
        return false;
    QStringList& lines = ini.lines;
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;

    int sectionAt = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        if (auto s = sectionName(lines[i])) {
            if (sectionAt >= 0)
                break; // end of our section
            if (sameName(*s, section)) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        QString k, v;
        if (keyLine(lines[i], k, v) && sameName(k, key)) {
            lines[i] = entry;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionAt >= 0) {
            lines.insert(insertAt, entry);
        } else {
            if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(entry);
        }
    }

    const QString file = IniFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath()); // the user's config folder may not exist yet
    QSaveFile out(file);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

QString AsciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

QString MaintainerCode()
{
    const QString fromEnv = qEnvironmentVariable("QUILLMERE_MAINTAINER_CODE");
    return AsciiUpper(fromEnv.isEmpty() ? QStringLiteral("KIVO") : fromEnv);
}

bool IsMaintainerMode()
{
    return AsciiUpper(ReadIniString(QStringLiteral("Main"), QStringLiteral("Who"), QString())) == MaintainerCode();
}
