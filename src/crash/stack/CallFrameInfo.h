#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "crash/stack/CrashStackTypes.h"

namespace brenvik {

// DWARF register numbers of x86: eax ecx edx ebx esp ebp esi edi, then eip.
inline constexpr std::size_t kFrameRegisters = 9;
inline constexpr std::uint8_t kStackPointerRegister = 4;
inline constexpr std::uint8_t kFramePointerRegister = 5;

// A byte range of the table holding a DWARF expression.
struct TExpressionBytes {
    std::size_t Offset = 0;
    std::size_t Size = 0;
};

// Where a caller's register is found once the frame's canonical frame
// address (CFA: the stack pointer before the call) is known.
struct TRegisterRule {
    enum TKind : std::uint8_t {
        Unchanged,        // keeps the callee's value
        Undefined,        // lost
        AtCfaOffset,      // saved at CFA + Offset
        CfaOffset,        // is CFA + Offset
        InRegister,       // copied to Register
        AtExpression,     // saved at the address the expression yields
        ExpressionValue,  // is the value the expression yields
    };
    TKind Kind = Unchanged;
    std::int64_t Offset = 0;
    std::uint8_t Register = 0;
    TExpressionBytes Expression;
};

// How to find the caller's frame at one instruction.
struct TFrameRule {
    CrashAddress FunctionStart = 0;
    bool CfaByExpression = false;
    std::uint8_t CfaRegister = kStackPointerRegister;
    std::int64_t CfaOffset = 0;
    TExpressionBytes CfaExpression;
    std::uint8_t ReturnRegister = kFrameRegisters - 1;
    std::array<TRegisterRule, kFrameRegisters> Registers{};
};

// The call-frame information a module carries for its code (its .eh_frame
// section), read from a copy of the section's bytes. Malformed records end
// the table or are skipped; nothing is read outside the copy.
class CallFrameTable {
public:
    // sectionAddress: where the section lies in the process, for the
    // records' addresses relative to themselves.
    CallFrameTable(std::vector<std::uint8_t> bytes, CrashAddress sectionAddress,
                   TCodeArchitecture architecture = kBuildArchitecture);

    // The rule in force just before the instruction at `address` runs; none
    // when no record covers it or its records cannot be followed.
    std::optional<TFrameRule> RuleAt(CrashAddress address) const;

    // The code range of the function whose record covers `address`.
    std::optional<std::pair<CrashAddress, CrashAddress>> FunctionAt(CrashAddress address) const;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t FunctionCount() const;

private:
    struct TFunctionRecord {
        CrashAddress Start = 0;
        CrashAddress End = 0;
        std::size_t Offset = 0;  // of the record
    };

    void IndexFunctions() const;
    const TFunctionRecord* FunctionRecordAt(CrashAddress address) const;

    std::vector<std::uint8_t> bytes_;
    CrashAddress sectionAddress_;
    TCodeArchitecture architecture_;
    mutable bool indexed_ = false;
    mutable std::vector<TFunctionRecord> functions_;  // sorted by Start
};

}  // namespace brenvik
