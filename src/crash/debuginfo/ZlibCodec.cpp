#include "crash/debuginfo/ZlibCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace brenvik {
namespace {

// Inflates straight into the growing result rather than through a buffer on
// the stack: the first decode of a run may serve a report of a thread whose
// stack has overflowed. Stops once `capacity` bytes are out.
std::optional<std::string> Inflate(std::string_view stream, std::size_t capacity, int& status) {
    if (stream.size() > UINT32_MAX) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string result;
    std::size_t produced = 0;
    status = Z_OK;
    while (status == Z_OK && produced < capacity) {
        result.resize(std::min(capacity, std::max<std::size_t>(16384, produced * 2)));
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

std::optional<std::string> ZlibInflateRange(std::string_view stream, std::size_t offset, std::size_t size,
                                            std::size_t sizeLimit) {
    if (stream.size() > UINT32_MAX || offset > sizeLimit || size > sizeLimit - offset) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    // The range goes straight to its place; what lies before and after it
    // passes through a spill buffer, on the heap for the reason above.
    std::string result(size, '\0'), spill(65536, '\0');
    std::size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK && produced <= sizeLimit) {
        char* out = spill.data();
        std::size_t room = spill.size();
        if (produced < offset) {
            room = std::min(room, offset - produced);
        } else if (produced - offset < size) {
            out = result.data() + (produced - offset);
            room = std::min<std::size_t>(size - (produced - offset), UINT32_MAX);
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = static_cast<uInt>(room);
        status = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced > sizeLimit || produced - offset < size || produced < offset)
        return std::nullopt;
    return result;
}

std::optional<std::string> ZlibInflatePrefix(std::string_view stream, std::size_t size) {
    int status;
    std::optional<std::string> result = Inflate(stream, size, status);
    if (!result || (status != Z_STREAM_END && result->size() < size)) return std::nullopt;
    return result;
}

}  // namespace brenvik
