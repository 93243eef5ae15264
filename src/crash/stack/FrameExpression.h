#pragma once
#include <optional>

#include "crash/stack/FrameRegisters.h"
#include "crash/stack/ProcessMemory.h"

namespace brenvik {

// Evaluates the DWARF expression a frame rule names (stored in `table`)
// over the frame's registers and memory: the address or value it yields.
// Only the operations compilers use to describe frames are known (register
// plus offset, constants, arithmetic, dereference); anything else, an
// unknown register or an unreadable address fails the evaluation.
std::optional<CrashAddress> EvaluateFrameExpression(const std::vector<std::uint8_t>& table, TExpressionBytes expression,
                                                    const TFrameRegisters& registers, const ProcessMemory& memory,
                                                    std::optional<CrashAddress> initial = std::nullopt,
                                                    TCodeArchitecture architecture = kBuildArchitecture);

}  // namespace brenvik
