// A library that carries the crash-report facility as a static object, so
// its loader starts the facility while loading it and stops it while
// unloading it. Loaded and unloaded by crash_library_unload_wine_test.cpp.
#include <windows.h>

#include "crash/intercept/Crashlog.h"
#include "crash/win32/Win32CrashModules.h"

using namespace brenvik;

namespace {
TCrashlogUnit crashlog;
}  // namespace

// Turns the freeze watchdog on; true when its thread runs.
extern "C" __declspec(dllexport) BOOL WINAPI WatchForFreezes() {
    TCrashlog* facility = TCrashlog::Active();
    if (!facility) return FALSE;
    CurrentCrashLogOptions().SetFreezeCheck(true);
    return facility->Watchdog && facility->Watchdog->Running();
}
