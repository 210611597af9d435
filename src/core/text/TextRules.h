#pragma once
#include <QString>

// Removes characters with codes 0 to 32 from both ends (other white space stays).
QString DelphiTrim(const QString& s);
// A host name with at least one dot: letters, digits and hyphens per label, or an
// internationalised name whose ASCII form is such a name.
bool IsDomainName(const QString& text);
// One label of such a name in ASCII form: letters, digits and inner hyphens, 1 to 63 of them.
bool IsDomainLabel(QStringView label);
// "h:mm:ss" for a count of seconds (progress and time left).
QString FormatDuration(qint64 seconds);
// Half of x brought to the nearest integer, a .5 going to the even neighbour
// (631 -> 316, 633 -> 316, -101 -> -50).
int HalfToEven(int x);

// A pasted line as a name to check: no scheme, user, "www.", path, query, port or white space,
// ASCII letters in lower case ("HTTP://www.Free.com:8080/a?b" -> "free.com").
QString CleanDomainLine(const QString& line);

// A cell as text a spreadsheet will not run: one that starts with =, +, - or @ gets a leading
// apostrophe, as CSV cells do (server text such as a registrar's name is outside text).
QString FormulaSafe(const QString& cell);
// The cell FormulaSafe was given: FormulaText(FormulaSafe(x)) == x.
QString FormulaText(const QString& cell);
bool LooksLikeFormula(const QString& cell);
