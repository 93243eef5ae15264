/*
 * Runs a frame expression as a small stack machine: a DwarfReader walks the expression's bytes
 * inside the call-frame table, each operation pushes or pops CrashAddress values, and the top of
 * the stack at the end is the result. Register operands come from TFrameRegisters and dereferences
 * from ProcessMemory. An optional initial value is pushed before the first operation. Any unknown
 * opcode, missing operand, empty register, unreadable memory or short read yields none.
 */
#include "crash/stack/FrameExpression.h"

#include <vector>

#include "crash/stack/DwarfReader.h"

namespace brenvik {
namespace {

// Frame expressions are a handful of operations; a longer one is not a
// frame description and is not run to its end.
constexpr std::size_t kMaxOperations = 64;
// Limit on how many values the evaluation stack may hold, checked before each operation.
constexpr std::size_t kMaxDepth = 16;

}  // namespace

std::optional<CrashAddress> EvaluateFrameExpression(const std::vector<std::uint8_t>& table, TExpressionBytes expression,
                                                    const TFrameRegisters& registers, const ProcessMemory& memory,
                                                    std::optional<CrashAddress> initial,
                                                    TCodeArchitecture architecture) {
    const std::size_t pointerSize = PointerSize(architecture);
    // Every pushed result is masked to the target's pointer width, so on a 32-bit target
    // 0xFFFFFFFC plus 8 gives 4, not 0x100000004.
    const CrashAddress mask = pointerSize == 4 ? CrashAddress{0xFFFFFFFF} : ~CrashAddress{0};
    std::vector<CrashAddress> stack;
    if (initial) stack.push_back(*initial);
    DwarfReader reader(table, expression.Offset, expression.Offset + expression.Size);
    auto pop = [&stack]() -> std::optional<CrashAddress> {
        if (stack.empty()) return std::nullopt;
        const CrashAddress value = stack.back();
        stack.pop_back();
        return value;
    };
    // Reaching kMaxOperations before the expression's end fails the evaluation instead of using a
    // partial result.
    for (std::size_t count = 0; !reader.AtEnd(); ++count) {
        if (count == kMaxOperations || stack.size() > kMaxDepth) return std::nullopt;
        const std::uint8_t op = reader.Byte();
        if (op >= 0x30 && op <= 0x4F) {  // lit0..lit31
            // lit0..lit31 carry their value in the opcode itself: 0x35 pushes 5.
            stack.push_back(op - 0x30);
        } else if (op >= 0x70 && op <= 0x8F) {  // breg0..breg31
            const std::size_t reg = op - 0x70;
            const std::int64_t offset = reader.Signed();
            if (reg >= registers.General.size() || !registers.General[reg]) return std::nullopt;
            // The signed offset wraps within the pointer width: 0x74 with offset -4 pushes the
            // value of register 4 minus 4.
            stack.push_back((*registers.General[reg] + static_cast<CrashAddress>(offset)) & mask);
        } else {
            switch (op) {
                case 0x06: {  // deref
                    const auto address = pop();
                    std::uint64_t value = 0;
                    // Reads pointerSize bytes into a zeroed 64-bit value, so on a 32-bit target
                    // the upper half stays 0 in the little-endian layout.
                    if (!address || !memory.Read(*address, &value, pointerSize)) return std::nullopt;
                    stack.push_back(static_cast<CrashAddress>(value));
                    break;
                }
                case 0x08: stack.push_back(reader.Fixed(1)); break;                                     // const1u
                // The signed forms sign-extend before masking: const1s with the byte 0xFF pushes
                // 0xFFFFFFFF on a 32-bit target.
                case 0x09: stack.push_back(static_cast<CrashAddress>(static_cast<std::int8_t>(reader.Fixed(1))) & mask); break;
                case 0x0A: stack.push_back(reader.Fixed(2)); break;                                     // const2u
                case 0x0B: stack.push_back(static_cast<CrashAddress>(static_cast<std::int16_t>(reader.Fixed(2))) & mask); break;
                case 0x0C: stack.push_back(static_cast<CrashAddress>(reader.Fixed(4))); break;          // const4u
                case 0x0D: stack.push_back(static_cast<CrashAddress>(static_cast<std::int32_t>(reader.Fixed(4))) & mask); break;
                case 0x10: stack.push_back(static_cast<CrashAddress>(reader.Unsigned()) & mask); break;  // constu
                case 0x11: stack.push_back(static_cast<CrashAddress>(reader.Signed()) & mask); break;    // consts
                case 0x12:  // dup
                    if (stack.empty()) return std::nullopt;
                    stack.push_back(stack.back());
                    break;
                case 0x1A: case 0x1C: case 0x22: {  // and, minus, plus
                    const auto right = pop();
                    const auto left = pop();
                    if (!right || !left) return std::nullopt;
                    // The first value popped is the right operand, so lit5 lit3 minus leaves 2.
                    const CrashAddress value = op == 0x1A ? *left & *right : op == 0x1C ? *left - *right : *left + *right;
                    stack.push_back(value & mask);
                    break;
                }
                case 0x23: {  // plus_uconst
                    const auto value = pop();
                    if (!value) return std::nullopt;
                    stack.push_back((*value + static_cast<CrashAddress>(reader.Unsigned())) & mask);
                    break;
                }
                default: return std::nullopt;
            }
        }
        // An operand cut short by the end of the expression fails here instead of using the 0 the
        // reader yielded.
        if (!reader.Ok()) return std::nullopt;
    }
    if (!reader.Ok()) return std::nullopt;
    // An expression that leaves the stack empty yields none.
    return pop();
}

}  // namespace brenvik
