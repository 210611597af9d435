#pragma once
// Word rules of the collection window that need no widgets.

#include <QString>
#include <QStringList>

// The text's logical lines: CR LF, CR and LF all end a line; a final empty line is not one.
QStringList LogicalLines(const QString& text);
// Area code of a line: the text before its first ASCII comma, trimmed; empty when there is
// no comma or nothing before it.
QString AreaCodeOfLine(const QString& line);
// City name of a line: trimmed, ASCII letters A-Z lower-cased, everything else kept.
QString CityOfLine(const QString& line);

// The two markup patterns (dot matches line breaks, case-sensitive).
inline const QString ChazidianPattern = QStringLiteral("/\">(.*?)</a>");
inline const QString QiuyumiPattern = QStringLiteral("<span>(.*?)</span>");

// The 26 one-letter strings.
const QStringList& LetterTable();
