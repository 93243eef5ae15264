#pragma once
#include <optional>

#include "crash/stack/ProcessMemory.h"

namespace brenvik {

// A near call found just before a return address.
struct TCallInstruction {
    CrashAddress Start = 0;
    std::optional<CrashAddress> Target;  // of a direct call
};

// The call that ends exactly at returnAddress: a direct call (E8 and a
// 32-bit displacement) or an indirect one (FF /2 in any of its operand forms,
// on x86-64 also behind a REX prefix). None when no such bytes are there or
// they cannot be read.
std::optional<TCallInstruction> CallEndingAt(const ProcessMemory& memory, CrashAddress returnAddress,
                                             TCodeArchitecture architecture = kBuildArchitecture);

}  // namespace brenvik
