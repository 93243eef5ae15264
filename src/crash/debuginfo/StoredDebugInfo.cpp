/*
 * Yields the debug information's bytes, inflating a deferred stretch afresh on each call.
 */
#include "crash/debuginfo/StoredDebugInfo.h"

#include "crash/debuginfo/ZlibCodec.h"

namespace brenvik {

std::optional<std::string> TStoredDebugInfo::Bytes() const {
    if (!Deferred()) return plain_;
    return ZlibInflateRange(compressed_, offset_, size_, kDataBlockPayloadLimit);
}

}  // namespace brenvik
