#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik {

// A zlib stream of the whole input at the best compression.
std::string ZlibCompress(std::string_view bytes);

// The bytes of one complete zlib stream at the start of the input; nothing
// when the stream is damaged, ends early, or inflates beyond the limit. A
// known size is only a hint: the stream's own end still decides.
std::optional<std::string> ZlibDecompress(std::string_view stream, std::size_t sizeLimit, std::size_t expectedSize = 0);

// The first `size` bytes the stream inflates to, or all of them when it ends
// sooner; nothing when it is damaged or cut short before that. Inflates no
// further than needed, so the rest of a large stream costs nothing.
std::optional<std::string> ZlibInflatePrefix(std::string_view stream, std::size_t size);

}  // namespace brenvik
