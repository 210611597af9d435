#include "core/registry/SelfTests.h"
#include <QCoreApplication>

#include "core/registry/ReplyForm.h"

#include <QRandomGenerator>
#include <algorithm>

namespace {
using Says = Fact::Says;

bool readsTaken(const CheckAnswer& a)
{
    return a.says(Says::Taken) || a.says(Says::Reserved);
}

bool echoes(const CheckAnswer& a)
{
    return a.shape && a.shape->echoesName;
}

QString saidText(const CheckAnswer& a)
{
    return a.said() ? a.said()->text : QString();
}

QString freeProbeLabel()
{
    QString label;
    for (int i = 0; i < 12; ++i)
        label += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    return label;
}
} // namespace

SelfTests::SelfTests(DomainChecker& checker, const QString& proofFile, Hooks hooks) : m_checker(checker), m_hooks(std::move(hooks))
{
    if (!proofFile.isEmpty())
        if (const QString tag = m_checker.ProofTag(); !tag.isEmpty())
            m_proofs = std::make_unique<ProofCache>(proofFile, tag);
}

SelfTests::~SelfTests() = default;

bool SelfTests::Waits(const CheckAnswer& a)
{
    return a.says(Says::Free) || (a.reading && a.says(Says::Unreadable));
}

void SelfTests::Offer(Answer a, bool stopping)
{
    offerRecord(a, stopping);
    if (!Waits(a.answer)) {
        m_hooks.release(std::move(a));
        return;
    }
    const DomainChecker::SelfTest t = m_checker.SelfTestFor(a.name);
    if (t.key.isEmpty()) {
        m_hooks.release(std::move(a));
        return;
    }
    State& st = m_tests[t.key];
    st.key = t.key;
    st.suffix = t.suffix;
    if (t.name.isEmpty() && (st.trust == Trust::Untested || st.trust == Trust::AwaitingRecord)) {
        // No registered name of this domain type is known: its "free" waits for a name of the
        // run that reads as a record, and cannot be trusted without one.
        st.trust = Trust::AwaitingRecord;
        st.held.push_back(std::move(a));
        return;
    }
    switch (st.trust) {
    case Trust::Passed:
    case Trust::Failed:
    case Trust::Incomplete: settle(st, a); return;
    case Trust::Testing:
    case Trust::AwaitingRecord: st.held.push_back(std::move(a)); return;
    case Trust::Untested:
        st.held.push_back(std::move(a));
        if (stopping) {
            releaseHeld(st, Says::Incomplete, QCoreApplication::translate("SelfTests", "服务器自检未完成"));
            return;
        }
        // The free form proved within the day under the same tables is kept; the registered
        // name is asked in every run all the same, so that a server that now says free to
        // everything fails here and now.
        st.kept = m_proofs ? m_proofs->Find(t.key) : std::nullopt;
        start(st, t.name, true, !st.kept);
        return;
    }
}

void SelfTests::offerRecord(const Answer& a, bool stopping)
{
    // Only a full record from the registry itself: a registrar and a creation date.
    const CheckAnswer& r = a.answer;
    if (!r.says(Says::Taken) || !r.reading || r.details.registrar.isEmpty() || !r.details.created.isValid() || stopping)
        return;
    const DomainChecker::SelfTest t = m_checker.SelfTestFor(a.name);
    if (t.key.isEmpty() || !t.name.isEmpty())
        return;
    State& st = m_tests[t.key];
    if (st.trust != Trust::Untested && st.trust != Trust::AwaitingRecord)
        return;
    st.key = t.key;
    st.suffix = t.suffix;
    st.registered = r;
    st.testName = a.name;
    st.borrowed = true;
    // Only the surely free names are asked: the registered one has answered already.
    start(st, QString(), false, true);
}

void SelfTests::start(State& st, const QString& testName, bool registered, bool frees)
{
    st.trust = Trust::Testing;
    if (registered)
        st.registered.reset();
    st.frees.clear();
    // All go first in their server's queue and are paced like any other request: the
    // registered name first, then two names fresh for this run that nobody holds (two, so
    // that a server's free form is proved by two replies alike, never by one).
    QList<std::pair<QString, int>> asks;
    if (frees)
        asks << std::pair{freeProbeLabel() + QLatin1Char('.') + st.suffix, 2} << std::pair{freeProbeLabel() + QLatin1Char('.') + st.suffix, 2};
    if (registered && !testName.isEmpty())
        asks << std::pair{testName, 1};
    const QString key = st.key;
    for (const auto& [name, probe] : std::as_const(asks)) {
        // A server given up answers at once, and may end the test before the next is asked.
        if (m_tests.value(key).trust != Trust::Testing)
            return;
        m_hooks.ask(name, key, probe);
    }
}

SelfTests::Probe SelfTests::OnProbe(const QString& key, int probe, const QString& name, const CheckAnswer& a, bool mayRetry)
{
    const auto it = m_tests.find(key);
    if (it == m_tests.end() || it->trust != Trust::Testing)
        return Probe::Done; // the other probe already ended the test
    State& st = *it;
    if (!a.reading) {
        // Throttled, a transport error, an error page or silence: no verdict on the server.
        // Asked again after a pause, a few times; then its free names wait for a re-check.
        if (mayRetry)
            return Probe::AskAgain;
        end(st, Trust::Incomplete, QCoreApplication::translate("SelfTests", "服务器自检未完成: ") + name + QStringLiteral(": ") + saidText(a));
        return Probe::Done;
    }
    auto fail = [&](const QString& why) {
        st.failure.detail = name + QStringLiteral(": ") + why;
        end(st, Trust::Failed, QString());
        return Probe::Done;
    };
    if (probe == 1) {
        // The registered name must read as registered; a reply the table cannot read may still
        // do, when it is about the name and plainly unlike the free names' (checked below).
        if (a.says(Says::Free) || (!readsTaken(a) && !echoes(a)))
            return fail(saidText(a));
        st.registered = a;
        st.testName = name;
        if (st.kept) {
            const ProofCache::Proof kept = *std::exchange(st.kept, std::nullopt);
            const CheckAnswer& was = kept.registered;
            const bool alike = was.said() && a.said()->says == was.said()->says
                               && (!a.shape || !was.shape || ShapeSimilarity(*a.shape, *was.shape) >= FormRecord);
            if (!alike) {
                // Unlike the record kept with the free form: what was proved no longer holds,
                // and the free names are asked again.
                if (m_proofs)
                    m_proofs->Fail(key);
                start(st, QString(), false, true);
                return Probe::Done;
            }
            st.frees = kept.frees;
            st.fromKept = true;
        }
    } else {
        // A name nobody holds must not read as registered, and a reply about something else
        // proves no form.
        if (readsTaken(a) || (!a.says(Says::Free) && !echoes(a)))
            return fail(saidText(a));
        st.frees.push_back(a);
    }
    if (!st.registered || st.frees.size() < 2 || !provesFree(st))
        return Probe::Done;
    // Kept only when proved whole in this run: a kept proof is never renewed by itself.
    if (m_proofs && !st.borrowed && !st.fromKept)
        m_proofs->Keep(key, ProofCache::Proof{*st.registered, st.frees});
    end(st, Trust::Passed, QString());
    return Probe::Done;
}

bool SelfTests::provesFree(State& st)
{
    auto fail = [&](const QString& why) {
        st.failure.detail = why;
        end(st, Trust::Failed, QString());
        return false;
    };
    const CheckAnswer& reg = *st.registered;
    const bool freesRead = std::all_of(st.frees.begin(), st.frees.end(), [](const CheckAnswer& f) { return f.says(Says::Free); });
    // Two names nobody holds must get the same reply, line for line: that reply is the free form.
    const CheckAnswer& f1 = st.frees[0];
    const CheckAnswer& f2 = st.frees[1];
    if ((f1.shape && f2.shape) ? !SameForm(*f1.shape, *f2.shape) : !freesRead)
        return fail(QCoreApplication::translate("SelfTests", "两个未注册名称的回答形式不同（%1 / %2）").arg(saidText(f1), saidText(f2)));
    if (!readsTaken(reg) || !freesRead) {
        // Unread on either side, the registered name's reply proves something only when it is
        // plainly unlike the free ones.
        for (const CheckAnswer& f : st.frees)
            if (!reg.shape || !f.shape || ShapeSimilarity(*reg.shape, *f.shape) > FormApart)
                return fail(st.testName + QCoreApplication::translate("SelfTests", ": 已注册名称的回答与未注册名称的回答相似（%1）").arg(saidText(reg)));
    }
    return true;
}

CheckAnswer SelfTests::judged(const State& st, const CheckAnswer& in) const
{
    // The test's state and the comparison with its probes join the answer as facts; the
    // verdict rule weighs them when the answer is reported.
    CheckAnswer a = in;
    const QString server = a.said() ? a.said()->server : QString();
    auto test = [&](Says says, const QString& text) { a.facts.push_back(Fact{Fact::From::SelfTest, says, server, text}); };
    switch (st.trust) {
    case Trust::Passed:
        m_checker.Judge(a, *st.registered, st.frees);
        test(Says::Passed, st.borrowed ? QCoreApplication::translate("SelfTests", "自检借用本次查询中已注册的 %1").arg(st.testName) : QString());
        break;
    case Trust::Failed: test(Says::Misread, st.failure.detail); break;
    case Trust::Incomplete: test(Says::Incomplete, st.why); break;
    case Trust::Untested:
    case Trust::AwaitingRecord:
    case Trust::Testing: break;
    }
    return a;
}

void SelfTests::settle(State& st, const Answer& a)
{
    if (st.trust == Trust::Testing) {
        st.held.push_back(a);
        return;
    }
    Answer out{a.tag, a.name, judged(st, a.answer)};
    const bool unlike = std::any_of(out.answer.facts.begin(), out.answer.facts.end(), [](const Fact& f) { return f.says == Says::Unlike; });
    if (st.trust == Trust::Passed && unlike) {
        if (st.fromKept) {
            // The free form kept from an earlier run is not this reply's: the server may have
            // changed it. It is dropped and proved afresh before anything of the type is read.
            st.fromKept = false;
            if (m_proofs)
                m_proofs->Fail(st.key);
            st.held.push_back(a);
            start(st, QString(), false, true);
            return;
        }
        // The table and the forms disagree: what was proved of this server no longer holds.
        if (m_proofs)
            m_proofs->Fail(st.key);
    }
    m_hooks.release(std::move(out));
}

void SelfTests::end(State& st, Trust how, const QString& why)
{
    st.trust = how;
    st.why = why;
    if (how == Trust::Failed && m_proofs)
        m_proofs->Fail(st.key); // what was proved of this server no longer holds
    std::vector<Answer> held = std::move(st.held);
    st.held.clear();
    for (const Answer& a : held)
        settle(st, a);
}

void SelfTests::releaseHeld(State& st, Says says, const QString& text)
{
    std::vector<Answer> held = std::move(st.held);
    st.held.clear();
    for (Answer& a : held) {
        const QString server = a.answer.said() ? a.answer.said()->server : QString();
        a.answer.facts.push_back(Fact{Fact::From::SelfTest, says, server, text});
        m_hooks.release(std::move(a));
    }
}

void SelfTests::Abandon(bool grace, const std::function<bool(const QString& key)>& underWay)
{
    // A stopped run cannot finish its tests: untested "free" names go to the timed-out list.
    for (State& st : m_tests) {
        if (st.held.empty())
            continue;
        if (st.trust == Trust::Testing && grace && underWay(st.key))
            continue; // the test is under way and may still land within the grace time
        releaseHeld(st, Says::Incomplete, QCoreApplication::translate("SelfTests", "服务器自检未完成"));
        st.trust = Trust::Untested;
    }
}

bool SelfTests::ReleaseUntestable()
{
    // Nothing else is under way: no name of the run read as a record for these types.
    bool any = false;
    for (State& st : m_tests) {
        if (st.trust != Trust::AwaitingRecord || st.held.empty())
            continue;
        any = true;
        releaseHeld(st, Says::Untestable, QString());
    }
    return any;
}

bool SelfTests::Waiting() const
{
    return std::any_of(m_tests.begin(), m_tests.end(), [](const State& st) { return !st.held.empty() && st.trust != Trust::AwaitingRecord; });
}
