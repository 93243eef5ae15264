#pragma once
#include "crash/stack/CrashStackTypes.h"

namespace brenvik {

// Builds the program's source index once the program first waits for input,
// on a thread of low priority, so that the first report finds it
// ready: a report after the heap ran out or of a frozen main thread may have
// neither the memory nor the time to build it. Only where the facility is
// linked into the program itself, whose code stays loaded while the thread
// runs.
void PrepareSourceIndexWhenIdle(const TCrashModuleInfo* own);

}  // namespace brenvik
