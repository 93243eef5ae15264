#include "crash/debuginfo/StoredDebugInfo.h"

#include "crash/debuginfo/ZlibCodec.h"

namespace brenvik {

std::optional<std::string> TStoredDebugInfo::Bytes() const {
    if (!Deferred()) return plain_;
    // The whole stream, so its checksum still guards what a report will print.
    std::optional<std::string> payload = ZlibDecompress(compressed_, kDataBlockPayloadLimit, offset_ + size_);
    if (!payload || payload->size() < offset_ + size_) return std::nullopt;
    payload->resize(offset_ + size_);
    payload->erase(0, offset_);
    return payload;
}

}  // namespace brenvik
