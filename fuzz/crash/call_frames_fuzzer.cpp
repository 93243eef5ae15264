// The call-frame records of a module on untrusted bytes: the section is
// indexed, every function's rules are read at its start, middle and last
// byte, and every expression a rule names is evaluated over a small memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "crash/stack/CallFrameInfo.h"
#include "crash/stack/FrameExpression.h"

using namespace brenvik;

namespace {

// Where the seed's section lies in its program, whose code starts at kCode.
constexpr CrashAddress kSectionAddress = 0x53C000;
constexpr CrashAddress kCode = 0x401000;
constexpr CrashAddress kStack = 0x12F000;

// 256 readable bytes of stack, each holding its own low address byte.
class SmallStack : public ProcessMemory {
public:
    bool IsReadable(CrashAddress address, std::size_t size) const override {
        return address >= kStack && size <= 256 && address - kStack <= 256 - size;
    }
    bool Read(CrashAddress address, void* buffer, std::size_t size) const override {
        if (!IsReadable(address, size)) return false;
        for (std::size_t i = 0; i < size; ++i) static_cast<std::uint8_t*>(buffer)[i] = static_cast<std::uint8_t>(address + i);
        return true;
    }
};

void Evaluate(const CallFrameTable& table, const TFrameRule& rule) {
    TFrameRegisters registers;
    for (auto& value : registers.General) value = kStack + 0x40;
    const SmallStack memory;
    if (rule.CfaByExpression)
        EvaluateFrameExpression(table.Bytes(), rule.CfaExpression, registers, memory, std::nullopt, TCodeArchitecture::X86);
    for (const TRegisterRule& reg : rule.Registers)
        if (reg.Kind == TRegisterRule::AtExpression || reg.Kind == TRegisterRule::ExpressionValue)
            EvaluateFrameExpression(table.Bytes(), reg.Expression, registers, memory, kStack, TCodeArchitecture::X86);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CallFrameTable table(std::vector<std::uint8_t>(data, data + size), kSectionAddress, TCodeArchitecture::X86);
    for (CrashAddress probe = 0; probe < 64 && table.FunctionCount() > 0; ++probe) {
        const CrashAddress address = kCode + probe * 0x40;
        const auto function = table.FunctionAt(address);
        if (!function) continue;
        for (CrashAddress at : {function->first, function->first + (function->second - function->first) / 2,
                                function->second - 1})
            if (const auto rule = table.RuleAt(at)) Evaluate(table, *rule);
    }
    return 0;
}
