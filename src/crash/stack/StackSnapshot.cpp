/*
 * Serves a read from the copied stack when the whole range lies inside it, and from live memory
 * otherwise.
 */
#include "crash/stack/StackSnapshot.h"

#include <cstring>

namespace brenvik {

bool SnapshotMemory::Covers(CrashAddress address, std::size_t size) const {
    // The size is compared with End minus address so the bound cannot overflow. A read that
    // straddles the snapshot's end goes entirely to live memory.
    return !snapshot_.Empty() && address >= snapshot_.Base && address <= snapshot_.End() &&
           size <= snapshot_.End() - address;
}

bool SnapshotMemory::IsReadable(CrashAddress address, std::size_t size) const {
    return Covers(address, size) || live_.IsReadable(address, size);
}

bool SnapshotMemory::Read(CrashAddress address, void* buffer, std::size_t size) const {
    if (!Covers(address, size)) return live_.Read(address, buffer, size);
    std::memcpy(buffer, snapshot_.Bytes.data() + (address - snapshot_.Base), size);
    return true;
}

}  // namespace brenvik
