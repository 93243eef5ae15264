#include "crash/stack/CallInstruction.h"

#include <cstring>

namespace brenvik {
namespace {

constexpr std::size_t kDirectCallSize = 5;
constexpr std::size_t kLongestIndirectCall = 7;  // FF, ModRM, SIB, 32-bit displacement

// The length of an FF /2 instruction from its ModRM byte and, when there
// is one, its SIB byte.
std::size_t IndirectCallLength(std::uint8_t modrm, std::uint8_t sib) {
    const unsigned mod = modrm >> 6, rm = modrm & 7;
    const bool hasSib = mod != 3 && rm == 4;
    std::size_t length = 2 + (hasSib ? 1 : 0);
    if (mod == 1) length += 1;
    else if (mod == 2) length += 4;
    else if (mod == 0 && (rm == 5 || (hasSib && (sib & 7) == 5))) length += 4;
    return length;
}

}  // namespace

std::optional<TCallInstruction> CallEndingAt(const ProcessMemory& memory, CrashAddress returnAddress,
                                             TCodeArchitecture architecture) {
    // Bytes before the return address, nearest last; a call near the start
    // of readable memory is read as far back as it reaches.
    std::uint8_t bytes[kLongestIndirectCall + 1];
    std::size_t have = sizeof bytes;
    while (have >= 2 && (returnAddress < have || !memory.Read(returnAddress - have, bytes + sizeof bytes - have, have)))
        --have;
    if (have < 2) return std::nullopt;
    auto before = [&](std::size_t distance) { return bytes[sizeof bytes - distance]; };

    if (have >= kDirectCallSize && before(kDirectCallSize) == 0xE8) {
        std::int32_t displacement;
        std::memcpy(&displacement, bytes + sizeof bytes - 4, sizeof displacement);
        CrashAddress target = returnAddress + static_cast<CrashAddress>(static_cast<std::int64_t>(displacement));
        if (architecture == TCodeArchitecture::X86) target = static_cast<std::uint32_t>(target);
        return TCallInstruction{returnAddress - kDirectCallSize, target};
    }
    for (std::size_t length = 2; length <= kLongestIndirectCall && length <= have; ++length) {
        const std::uint8_t modrm = before(length - 1);
        if (before(length) != 0xFF || ((modrm >> 3) & 7) != 2) continue;
        const std::uint8_t sib = length >= 3 ? before(length - 2) : 0;
        if (IndirectCallLength(modrm, sib) != length) continue;
        const bool rex = architecture == TCodeArchitecture::X64 && length < have && (before(length + 1) & 0xF0) == 0x40;
        return TCallInstruction{returnAddress - length - (rex ? 1 : 0), std::nullopt};
    }
    return std::nullopt;
}

}  // namespace brenvik
