#pragma once
// A fatal signal (a crash) leaves a short report in the user's data folder: the version, the
// signal, and a backtrace where the platform offers one. The next start names it once.

#include <QString>

namespace crash {
// Installs the handlers; the report goes to `folder`/crash-report.txt. Handlers installed
// before (a sanitizer's) still run after the report is written.
void Install(const QString& folder);
// The report a crash left, renamed so that it is named only once ("crash-<time>.txt");
// empty when there is none.
QString TakeLastReport(const QString& folder);
} // namespace crash
