#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik {

// No module's options and line tables come anywhere near this; a larger
// payload is a damaged or hostile block.
inline constexpr std::size_t kDataBlockPayloadLimit = 64u << 20;

// A module's encoded debug information as its block holds it: plain bytes,
// or a stretch of the block's zlib stream left compressed where the resource
// is mapped (which costs no private memory) until a report first needs it.
class TStoredDebugInfo {
public:
    TStoredDebugInfo() = default;
    explicit TStoredDebugInfo(std::string plain) : plain_(std::move(plain)) {}
    // `size` bytes from `offset` on of what the stream inflates to; the
    // stream must stay mapped as long as this is used.
    TStoredDebugInfo(std::string_view zlibStream, std::size_t offset, std::uint32_t size)
        : compressed_(zlibStream), offset_(offset), size_(size) {}

    bool Empty() const { return compressed_.empty() ? plain_.empty() : size_ == 0; }
    bool Deferred() const { return !compressed_.empty(); }

    // The encoded stream; inflated afresh each time when deferred. Nothing
    // when the compressed stream turns out damaged.
    std::optional<std::string> Bytes() const;

private:
    std::string plain_;
    std::string_view compressed_;
    std::size_t offset_ = 0;
    std::uint32_t size_ = 0;
};

}  // namespace brenvik
