#pragma once
#include <windows.h>

#include "crash/stack/CallStackEntry.h"
#include "crash/stack/ProcessMemory.h"

namespace brenvik {

// Which registers of a context hold the thread's own values: all of them
// for a system exception; for a throw only the instruction, stack and frame
// pointers, which were taken at the throwing call.
enum class TContextRegisters { All, ControlOnly };

// The calls in progress on the thread the context describes, innermost
// first, each named like a call-stack entry. The stack is read through
// `memory` (a copy taken at the raise, where it has one).
TCrashStackList BuildCallChain(const ProcessMemory& memory, ModuleLocator& modules, const CONTEXT& context,
                               TContextRegisters known, CrashAddress stackTop);

}  // namespace brenvik
