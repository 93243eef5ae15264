#include "crash/debuginfo/ZlibCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace brenvik {
namespace {

// Inflates straight into the growing result rather than through a buffer on
// the stack: the first decode of a run may serve a report of a thread whose
// stack has overflowed. Stops once `capacity` bytes are out. A result that
// is expected to reach `expected` bytes is given them at once, sparing the
// copies of a doubling buffer.
std::optional<std::string> Inflate(std::string_view stream, std::size_t capacity, std::size_t expected, int& status) {
    if (stream.size() > UINT32_MAX) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string result;
    std::size_t produced = 0;
    status = Z_OK;
    while (status == Z_OK && produced < capacity) {
        result.resize(std::min(capacity, std::max({std::size_t(16384), produced * 2, expected})));
        z.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        z.avail_out = static_cast<uInt>(result.size() - produced);
        status = inflate(&z, Z_NO_FLUSH);
        produced = result.size() - z.avail_out;
    }
    inflateEnd(&z);
    result.resize(produced);
    return result;
}

}  // namespace

std::string ZlibCompress(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string result(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(result.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    result.resize(size);
    return result;
}

std::optional<std::string> ZlibDecompress(std::string_view stream, std::size_t sizeLimit, std::size_t expectedSize) {
    int status;
    // One byte beyond the expected size shows whether the stream ends there.
    std::optional<std::string> result = Inflate(stream, sizeLimit + 1, expectedSize ? expectedSize + 1 : 0, status);
    if (!result || status != Z_STREAM_END || result->size() > sizeLimit) return std::nullopt;
    return result;
}

std::optional<std::string> ZlibInflatePrefix(std::string_view stream, std::size_t size) {
    int status;
    std::optional<std::string> result = Inflate(stream, size, 0, status);
    if (!result || (status != Z_STREAM_END && result->size() < size)) return std::nullopt;
    return result;
}

}  // namespace brenvik
