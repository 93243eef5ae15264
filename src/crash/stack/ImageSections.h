#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crash/stack/ProcessMemory.h"

namespace brenvik {

// One section header of a loaded module.
struct TImageSection {
    std::string Name;  // as written: a long name is "/" and its offset in the file's string table
    CrashAddress Address = 0;
    std::uint32_t Size = 0;  // in memory
    std::uint32_t Characteristics = 0;
};

struct TImageSections {
    std::vector<TImageSection> Sections;
    // Where the file keeps its string table (after the symbols), for long names.
    std::uint64_t StringTableOffset = 0;
};

// The section headers of the image loaded at `base`, read from its headers
// in memory; none when they are not a readable PE image.
std::optional<TImageSections> ReadImageSections(const ProcessMemory& memory, CrashAddress base);

// The offset a long section name ("/123") gives into the string table.
std::optional<std::uint32_t> LongNameOffset(const std::string& name);

inline constexpr std::uint32_t kSectionDiscardable = 0x02000000;

}  // namespace brenvik
