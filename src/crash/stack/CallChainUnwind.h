#pragma once
#include <vector>

#include "crash/stack/CallFrameInfo.h"
#include "crash/stack/CallStackEntry.h"
#include "crash/stack/FrameRegisters.h"
#include "crash/stack/ProcessMemory.h"

namespace brenvik {

// The call-frame table of the module that holds an address, when it has one.
class FrameTableSource {
public:
    virtual ~FrameTableSource() = default;
    virtual const CallFrameTable* TableAt(CrashAddress address) = 0;
};

// Frames followed at most; a deeper chain (a runaway recursion) ends there.
inline constexpr std::size_t kMaxChainFrames = 512;

// The calls in progress on a 32-bit x86 thread, innermost first: the
// instruction the thread stood at (`start`), then the call instruction of
// each caller. A frame is unwound by its module's call-frame table; code
// without one is left through its frame pointer, or, for the innermost
// frame, through the return address on top of the stack (so is an
// instruction outside every module, reached through a bad pointer: it heads
// the chain unnamed). Every caller must
// return right after a call instruction, and the stack must grow towards
// stackTop; where either fails, or a register a rule needs is unknown, the
// chain ends rather than guess.
std::vector<CrashAddress> UnwindCallChain(const ProcessMemory& memory, ModuleLocator& modules,
                                          FrameTableSource& tables, const TFrameRegisters& start,
                                          CrashAddress stackTop);

}  // namespace brenvik
