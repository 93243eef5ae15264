// A console program linked with the crash-report facility but built without
// its data block (no brenvik_add_crash_reporting). The facility reports all
// the same: two handled failures, two reports, the first of which says the
// block is missing. Exit code 5: the facility did not start.
#include <stdexcept>
#include <string>

#include "crash/intercept/Crashlog.h"
#include "crash/intercept/UnhandledExceptions.h"

int main() {
    brenvik::TCrashlogUnit crashReporting;
    if (!brenvik::TCrashlog::Active()) return 5;
    crashReporting.EndInitialization();
    for (int failure = 1; failure <= 2; ++failure) {
        try {
            throw std::runtime_error("failure " + std::to_string(failure));
        } catch (...) {
            brenvik::ExceptionManager(std::current_exception());
        }
    }
    crashReporting.BeginFinalization();
    return 0;
}
