#include "core/settings/Language.h"

#include "core/settings/IniHelper.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace language {
namespace {
std::unique_ptr<QTranslator> g_app, g_qt;
QString g_current = QStringLiteral("zh");

void drop(std::unique_ptr<QTranslator>& t)
{
    if (t)
        QCoreApplication::removeTranslator(t.get());
    t.reset();
}
} // namespace

Choice Configured()
{
    const QString v = ReadIniString(QStringLiteral("Main"), QStringLiteral("Language"), QString()).trimmed().toLower();
    if (v == QLatin1String("zh"))
        return Choice::Chinese;
    if (v == QLatin1String("en"))
        return Choice::English;
    return Choice::System;
}

bool SetConfigured(Choice c)
{
    const char* v = c == Choice::Chinese ? "zh" : c == Choice::English ? "en" : "system";
    return WriteIniString(QStringLiteral("Main"), QStringLiteral("Language"), QString::fromLatin1(v));
}

bool ChineseByEnvironment()
{
    // POSIX order: the first of these that is set and not empty names the messages' language.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray v = qgetenv(var);
        if (!v.isEmpty())
            return v.startsWith("zh");
    }
    return false;
}

bool IsChinese(Choice c)
{
    switch (c) {
    case Choice::Chinese: return true;
    case Choice::English: return false;
    case Choice::System: break;
    }
    return ChineseByEnvironment();
}

void Apply(Choice c)
{
    drop(g_app);
    drop(g_qt);
    const bool chinese = IsChinese(c);
    g_current = chinese ? QStringLiteral("zh") : QStringLiteral("en");
    // Qt's own words (standard buttons, the command line's "Usage") in the same language.
    auto qt = std::make_unique<QTranslator>();
    const QLocale locale = chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    if (chinese)
        return; // the source language
    auto app = std::make_unique<QTranslator>();
    if (app->load(QStringLiteral(":/i18n/quillmere_en.qm"))) {
        QCoreApplication::installTranslator(app.get());
        g_app = std::move(app);
    }
}

QString Current()
{
    return g_current;
}

QString English(const char* context, const char* source)
{
    static QTranslator* english = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (!t->load(QStringLiteral(":/i18n/quillmere_en.qm"))) {
            delete t;
            return static_cast<QTranslator*>(nullptr);
        }
        return t;
    }();
    const QString text = english ? english->translate(context, source) : QString();
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

} // namespace language
