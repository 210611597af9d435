#pragma once
// The self-test of each server and domain type in a run: a registry's "free" counts only once
// the same server read a registered name of the type as registered in this very run, and two
// surely free names alike, line for line. Answers that read free (and replies the table cannot
// read) wait here until the test of their type ends, then leave with what it showed as facts.
// A proof of an earlier run keeps only the free form; the registered name is asked every run.

#include "core/registry/ProofCache.h"
#include "core/sources/DomainChecker.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SelfTests {
public:
    // An answer of the run, with the caller's tag.
    struct Answer {
        int tag = 0;
        QString name;
        CheckAnswer answer;
    };
    struct Hooks {
        // Ask `name` first in its server's queue, as probe 1 (the registered test name) or 2
        // (a surely free name) of the test kept under `key`.
        std::function<void(const QString& name, const QString& key, int probe)> ask;
        // An answer is ready to be reported.
        std::function<void(Answer)> release;
    };

    // `proofFile`: where free forms are kept for a day (empty: not kept).
    SelfTests(DomainChecker& checker, const QString& proofFile, Hooks hooks);
    ~SelfTests();

    // Whether `a` must wait for its type's test: a free reading, or a reply the table could
    // not read, which may yet be read against the probes.
    static bool Waits(const CheckAnswer& a);
    // An answer of the run: released at once, or held until the test of its type ends. A full
    // record may stand in for a type's missing test name. `stopping`: no test is started.
    void Offer(Answer a, bool stopping);

    enum class Probe { Done, AskAgain };
    // A probe's answer. AskAgain: no reading (a throttle, an error page, silence) while
    // `mayRetry`; the caller asks it again after a pause.
    Probe OnProbe(const QString& key, int probe, const QString& name, const CheckAnswer& a, bool mayRetry);

    // The run stops: held answers of tests that cannot end go out timed out. A test whose
    // requests are under way (`underWay`) keeps its answers while `grace` lasts.
    void Abandon(bool grace, const std::function<bool(const QString& key)>& underWay);
    // Nothing else is under way: types still waiting for a record of the run are untested.
    bool ReleaseUntestable();
    // Answers wait for a test that can still end.
    bool Waiting() const;

private:
    enum class Trust { Untested, AwaitingRecord, Testing, Passed, Failed, Incomplete };
    struct State {
        Trust trust = Trust::Untested;
        std::vector<Answer> held;
        QString key;
        QString suffix;                        // the domain type, for fresh free probes
        Evidence failure;
        QString testName;                      // the registered name asked
        QString why;                           // of a test that did not complete
        std::optional<CheckAnswer> registered; // this run's answer for it
        std::vector<CheckAnswer> frees;        // the surely free probes' answers
        bool borrowed = false;                 // the test name is a name of this run, read as a record
        std::optional<ProofCache::Proof> kept; // a proof of an earlier run, until the registered name answers
        bool fromKept = false;                 // the free form is the kept one, not this run's
    };

    void offerRecord(const Answer& a, bool stopping);
    void start(State& st, const QString& testName, bool registered, bool frees);
    void end(State& st, Trust how, const QString& why);
    void settle(State& st, const Answer& a);
    bool provesFree(State& st);
    CheckAnswer judged(const State& st, const CheckAnswer& a) const;
    void releaseHeld(State& st, Fact::Says says, const QString& text);

    DomainChecker& m_checker;
    std::unique_ptr<ProofCache> m_proofs;
    Hooks m_hooks;
    QHash<QString, State> m_tests;
};
