#include "crash/intercept/SourceIndexWarmUp.h"

#include <windows.h>

#include "crash/stack/ModuleSourceIndex.h"
#include "crash/win32/CrashThread.h"

namespace brenvik {
namespace {

// A program that never waits for input (a console program returns at once)
// still gets its index after this long.
constexpr DWORD kLongestWaitForIdleMs = 10000;

}  // namespace

void PrepareSourceIndexWhenIdle(const TCrashModuleInfo* own) {
    if (!own || !own->SourceIndex || own->Handle != reinterpret_cast<CrashAddress>(GetModuleHandleA(nullptr))) return;
    StartCrashThread([index = own->SourceIndex] {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        WaitForInputIdle(GetCurrentProcess(), kLongestWaitForIdleMs);
        index->Prepare();
    });
}

}  // namespace brenvik
