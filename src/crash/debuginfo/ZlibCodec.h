#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik {

// A zlib stream of the whole input at the best compression.
std::string ZlibCompress(std::string_view bytes);

// Bytes `offset` to `offset + size` of what one complete zlib stream at the
// start of the input inflates to. The whole stream is inflated, so its
// checksum guards them. Nothing when the stream is damaged, ends early,
// falls short of the range or inflates beyond the limit.
std::optional<std::string> ZlibInflateRange(std::string_view stream, std::size_t offset, std::size_t size,
                                            std::size_t sizeLimit);

// The first `size` bytes the stream inflates to, or all of them when it ends
// sooner; nothing when it is damaged or cut short before that. Inflates no
// further than needed, so the rest of a large stream costs nothing.
std::optional<std::string> ZlibInflatePrefix(std::string_view stream, std::size_t size);

}  // namespace brenvik
