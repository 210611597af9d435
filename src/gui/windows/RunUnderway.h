#pragma once
// What the main window keeps of a run while it is under way: the run itself, the zone pass
// that comes before it, and what the message line says of it. It outlives the click that
// started it; the run's and the pass's signals drive it to its end.

#include "core/run/CheckRun.h"
#include "core/sources/ZoneFile.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

struct RunUnderway {
    std::unique_ptr<CheckRun> run;
    std::unique_ptr<ZonePass> zones; // while the zones are read
    QStringList notes;
    QElapsedTimer clock;
    int answeredBefore = 0; // answers replayed from the journal took no time
    bool detailsOnly = false;
    bool inPlace = false;

    ~RunUnderway()
    {
        // A window closed mid-run sends nothing more.
        if (run && !run->isFinished())
            run->Abort();
    }
};
