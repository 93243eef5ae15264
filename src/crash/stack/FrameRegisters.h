#pragma once
#include <array>
#include <optional>

#include "crash/stack/CallFrameInfo.h"

namespace brenvik {

// A frame's registers as far as they are known: a register the unwinder
// could not recover stays empty and nothing may be computed from it.
struct TFrameRegisters {
    CrashAddress InstructionPointer = 0;
    std::array<std::optional<CrashAddress>, kFrameRegisters - 1> General{};

    std::optional<CrashAddress> StackPointer() const { return General[kStackPointerRegister]; }
    std::optional<CrashAddress> FramePointer() const { return General[kFramePointerRegister]; }
};

}  // namespace brenvik
