// A console program that takes the whole crash-report facility (interception,
// report, log, dialogs and mail) and nothing of Brenvik's program or toolkit:
// its build shows the facility links on its own. A worker thread of the
// facility fails first; that failure stays inside the thread and is never
// reported. Then the program's own throw goes unhandled: its one report names
// this file and the line of that throw.
#include <windows.h>

#include <stdexcept>

#include "crash/delivery/StandardReportSteps.h"
#include "crash/intercept/Crashlog.h"
#include "crash/win32/CrashThread.h"

namespace {

void Fail() { throw std::logic_error("the program's own failure"); }

// Signals the event when the worker's body is left, however it is left.
struct SignalOnExit {
    HANDLE Event;
    ~SignalOnExit() { SetEvent(Event); }
};

void FailWorkerThread() {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool started = brenvik::StartCrashThread([done] {
        SignalOnExit signal{done};
        throw std::runtime_error("the facility's worker failed");
    });
    if (started) WaitForSingleObject(done, 10000);
    CloseHandle(done);
}

}  // namespace

int main() {
    brenvik::TCrashlogUnit crashReporting;
    if (brenvik::TCrashlog* facility = brenvik::TCrashlog::Active()) brenvik::InstallStandardReportSteps(*facility);
    crashReporting.EndInitialization();
    FailWorkerThread();
    Fail();
    crashReporting.BeginFinalization();
    return 0;
}
