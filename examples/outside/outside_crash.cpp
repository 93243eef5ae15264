// A console program built outside Brenvik's tree against the installed
// crash-report facility. It fails on purpose when given no order number; its
// report, in outside_crash.clog beside it, names this file and the line of
// the throw.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "crash/delivery/StandardReportSteps.h"
#include "crash/intercept/Crashlog.h"

namespace {

std::string OrderNumber(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("no order number given");
    return argv[1];
}

}  // namespace

int main(int argc, char** argv) {
    brenvik::TCrashlogUnit crashReporting;  // first in, last out
    if (brenvik::TCrashlog* facility = brenvik::TCrashlog::Active()) brenvik::InstallStandardReportSteps(*facility);
    crashReporting.EndInitialization();
    std::printf("order %s\n", OrderNumber(argc, argv).c_str());
    crashReporting.BeginFinalization();
    return 0;
}
