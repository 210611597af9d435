#pragma once
// The language the program speaks: Chinese or English, chosen in Config.ini (Language=system,
// zh or en) or, by default, by the locale (LC_ALL, then LC_MESSAGES, then LANG: zh* is
// Chinese, anything else English). Chinese is the source language; English comes from the
// translation built into the program, with Qt's own for its standard dialogs.

#include <QString>

namespace language {

enum class Choice { System, Chinese, English };

// Config.ini [Main] Language; unknown values are System.
Choice Configured();
bool SetConfigured(Choice c);
// The locale's language, as the environment names it.
bool ChineseByEnvironment();
// Whether `c` means Chinese here.
bool IsChinese(Choice c);
// Installs the translators for `c` (replacing those installed before); Qt sends every widget
// QEvent::LanguageChange. Needs a QCoreApplication.
void Apply(Choice c);
// The language in use, after Apply: "zh" or "en".
QString Current();
// The English text of a source text, whatever the language in use (for reading back files
// written in English).
QString English(const char* context, const char* source);

} // namespace language
