// The debug-information reader on untrusted bytes: the first two bytes pick
// the format version. The address index, which decodes one unit per lookup,
// refuses exactly what the whole decode refuses and answers as the line
// programs do; a current-version stream encodes back to the same information.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "crash/debuginfo/DebugInfo.h"
#include "crash/debuginfo/SourceIndex.h"

using namespace brenvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t version = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    TDebugInfo info;
    std::optional<TSourceIndex> index;
    try {
        index.emplace(std::string(bytes), version);
    } catch (const ECrashStreamError&) {
    }
    try {
        info = DecodeDebugInfo(bytes, version);
    } catch (const ECrashStreamError&) {
        if (index) std::abort();
        return 0;
    }
    if (!index) std::abort();
    for (const TDebugUnit& unit : info.Units)
        for (const std::uint32_t offset : {unit.CodeOffset, unit.CodeOffset + unit.CodeSize / 2})
            if (index->Find(offset) != FindSourceLocation(info, offset)) std::abort();
    if (version == kCrashDataVersion && DecodeDebugInfo(EncodeDebugInfo(info)) != info) std::abort();
    return 0;
}
