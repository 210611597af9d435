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
    // Every line that is not blank, in order, comments included: the form compared exactly.
    std::vector<quint32> sequence;
    // The head of each of those lines as the server wrote it, to show where two forms part.
    // Not kept between runs.
    std::vector<QString> heads;
    QString firstLine;             // the reply's first own line, for evidence
    bool echoesName = false;       // the reply carries the name asked, in any of its spellings
    int lines = 0;                 // lines that are not blank
};

// The form of `reply` to the question for `asciiName` (empty: no name is replaced), as
// WhoisTable::Read gives it, without a table.
std::shared_ptr<const ReplyShape> ReplyFormOf(const QString& reply, const QString& asciiName);

// The form of an RDAP error object (a 404's body) to the question for `asciiName`: its error
// code, title and description, the name replaced and digits blanked. An empty body has an
// empty form; nullptr when the body is no JSON object.
std::shared_ptr<const ReplyShape> RdapErrorFormOf(const QByteArray& body, const QString& asciiName);

// Whether `reply` is the form `form`, line for line, comments included. A free form is proved
// by equality and nothing less: the line that differs is the one that matters.
bool SameForm(const ReplyShape& reply, const ReplyShape& form);
// The first line of `reply` that is not the form's line at the same place ("（回答较短）" when the
// reply ends first); empty when the two are the same form.
QString FirstDifference(const ReplyShape& reply, const ReplyShape& form);

// 0 (nothing alike) to 1 (the same form): the share of lines the two have in common, of their
// own lines where either has any, else of their comments. Used only to read a reply as a
// record, never as free.
double ShapeSimilarity(const ReplyShape& a, const ReplyShape& b);

// How alike two forms must be, on ShapeSimilarity's scale. The values rest on real replies
// (the tests read them from the excerpts of tests/data):
// - FormApart: a registered name's record shares with a free reply at most its banner and
//   legal footer; the test name's record must be this far from the free probes' form, or the
//   server's forms tell nothing, and a reply read as a record must be this far from it too.
constexpr double FormApart = 0.3;
// - FormRecord: a reply the table cannot read counts as a record when it is at least this
//   like the registered test name's record (no server of the collection prints its free reply
//   this like its record).
constexpr double FormRecord = 0.6;
