/*
 * Lists the sections of a PE image loaded at a base address, reading its headers through
 * ProcessMemory. The 32-bit field at 0x3C locates the PE signature and the file header. That
 * header gives the section count, the size of the optional header and the position of the symbol
 * table. The section table after the optional header is then read in one piece. LongNameOffset
 * turns a "/digits" section name into its string-table offset.
 */
#include "crash/stack/ImageSections.h"

#include <cstring>

namespace brenvik {
namespace {

constexpr std::uint32_t kNewHeaderField = 0x3C;
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSymbolSize = 18;
constexpr std::uint16_t kMaxSections = 96;

// Copies in host byte order, which on the x86 targets matches the headers' little-endian order.
std::uint32_t Le32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint16_t Le16(const std::uint8_t* bytes) {
    std::uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

std::optional<TImageSections> ReadImageSections(const ProcessMemory& memory, CrashAddress base) {
    std::uint8_t field[4];
    if (!memory.Read(base + kNewHeaderField, field, sizeof field)) return std::nullopt;
    const CrashAddress headers = base + Le32(field);
    std::uint8_t file[4 + kFileHeaderSize];
    if (!memory.Read(headers, file, sizeof file) || Le32(file) != kPeSignature) return std::nullopt;
    // File-header fields sit after the 4-byte signature: section count at 2, symbol table offset
    // at 8, symbol count at 12, optional-header size at 16.
    const std::uint16_t count = Le16(file + 4 + 2);
    const std::uint32_t symbols = Le32(file + 4 + 8);
    const std::uint32_t symbolCount = Le32(file + 4 + 12);
    const std::uint16_t optionalSize = Le16(file + 4 + 16);
    // The cap keeps a damaged header from asking for a huge section-table read.
    if (count > kMaxSections) return std::nullopt;

    std::vector<std::uint8_t> table(count * kSectionHeaderSize);
    const CrashAddress first = headers + sizeof file + optionalSize;
    if (!memory.Read(first, table.data(), table.size())) return std::nullopt;
    TImageSections result;
    // The string table follows the 18-byte symbols: symbols at 0x1000 with 10 entries put it at
    // 0x1000 + 180 = 0x10B4. The product is taken in 64 bits.
    result.StringTableOffset = symbols + std::uint64_t{symbolCount} * kSymbolSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* header = table.data() + i * kSectionHeaderSize;
        TImageSection section;
        // A name of exactly 8 characters has no terminator, so strnlen stops at 8.
        section.Name.assign(reinterpret_cast<const char*>(header), strnlen(reinterpret_cast<const char*>(header), 8));
        section.Size = Le32(header + 8);
        // The address at offset 12 is relative to the image, so adding base gives the loaded
        // address.
        section.Address = base + Le32(header + 12);
        section.Characteristics = Le32(header + 36);
        result.Sections.push_back(std::move(section));
    }
    return result;
}

std::optional<std::uint32_t> LongNameOffset(const std::string& name) {
    // "/123" gives 123; a bare "/" or a non-digit character yields none.
    if (name.size() < 2 || name[0] != '/') return std::nullopt;
    std::uint32_t offset = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        offset = offset * 10 + static_cast<std::uint32_t>(name[i] - '0');
    }
    return offset;
}

}  // namespace brenvik
