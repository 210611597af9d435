#pragma once
// A WHOIS reply reduced to its form, so that replies of one server can be compared: two free
// names get the same form, a registered name's record another.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

// The asked name replaced, digits blanked, field values dropped, each line hashed; comment
// lines apart.
struct ReplyShape {
    std::vector<quint32> own;      // sorted, each once
    std::vector<quint32> comments; // sorted, each once
    QString firstLine;             // the reply's first own line, for evidence
    bool echoesName = false;       // the reply carries the name asked, in any of its spellings
    int lines = 0;                 // lines that are not blank
};

// The form of `reply` to the question for `asciiName` (empty: no name is replaced), as
// WhoisTable::Read gives it, without a table.
std::shared_ptr<const ReplyShape> ReplyFormOf(const QString& reply, const QString& asciiName);

// 0 (nothing alike) to 1 (the same form): the share of lines the two have in common, of their
// own lines where either has any, else of their comments.
double ShapeSimilarity(const ReplyShape& a, const ReplyShape& b);

// How alike two forms must be, on ShapeSimilarity's scale. The values rest on real replies
// (the tests read them from the excerpts of tests/data):
// - FormSame: two replies of one server for two free names differ at most in a line that
//   prints a time or a counter the digits do not blank; anything under this is another form.
constexpr double FormSame = 0.7;
// - FormApart: a registered name's record shares with a free reply at most its banner and
//   legal footer; a reply over this may be either, and is no proof of anything.
constexpr double FormApart = 0.3;
// - FormsDistinct: where a server's free and registered forms are this alike (a server that
//   prints the same skeleton for both), the form cannot tell them apart and only the table
//   decides.
constexpr double FormsDistinct = 0.6;
// - FormLeans: a free reading of the table is borne out when the reply is at least half like
//   the free probes' form and more like it than like the record.
constexpr double FormLeans = 0.5;
