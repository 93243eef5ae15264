/*
 * Publishes a length-prefixed block through a named section backed by the paging file and reads it
 * back by name. Publish, serialized by the object's mutex, writes a 32-bit length and then the
 * bytes into the current view, making a new section first when the block does not fit.
 * ReadSharedSection maps the section read-only and copies the block out after checking the length
 * against the view.
 */
#include "crash/win32/Win32SharedSection.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace brenvik {

std::string PublishedOptionsSectionName(DWORD processId, HMODULE module) {
    char name[48];
    // Process 0x1A4 and module 0x10000000 give 000001A410000000MODULE; 48 bytes also hold a 64-bit
    // handle's 16 digits.
    std::snprintf(name, sizeof name, "%08lX%08llXMODULE", static_cast<unsigned long>(processId),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(module)));
    return name;
}

bool Win32SharedSection::Publish(std::string_view block) {
    // Every throwing thread publishes: one at a time.
    const std::lock_guard lock(lock_);
    // The section starts unmade with capacity 0, so the first call always creates one; a 5000-byte
    // block needs 5004 bytes.
    const std::uint64_t size = sizeof(std::uint32_t) + block.size();
    // A block that fits the section made before is written into it in place:
    // every throw publishes, and making a section takes several system calls.
    if (size > capacity_ && !CreateMapping(size)) return false;
    const std::uint32_t length = static_cast<std::uint32_t>(block.size());
    std::memcpy(view_, &length, sizeof length);
    std::memcpy(static_cast<char*>(view_) + sizeof length, block.data(), block.size());
    return true;
}

bool Win32SharedSection::CreateMapping(std::uint64_t size) {
    ReleaseMapping();
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                  static_cast<DWORD>(size), name_.c_str());
    if (!mapping_) return false;
    view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0);
    // A reader that still holds the earlier section keeps it, at its old size.
    MEMORY_BASIC_INFORMATION region{};
    // So a view smaller than the block, such as that of an earlier section still held open, fails
    // the publish.
    if (!view_ || !VirtualQuery(view_, &region, sizeof region) || region.RegionSize < size) {
        ReleaseMapping();
        return false;
    }
    capacity_ = region.RegionSize;
    return true;
}

void Win32SharedSection::Release() {
    const std::lock_guard lock(lock_);
    ReleaseMapping();
}

void Win32SharedSection::ReleaseMapping() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
    capacity_ = 0;
}

std::optional<std::string> ReadSharedSection(const std::string& name) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (!mapping) return std::nullopt;
    std::optional<std::string> block;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        MEMORY_BASIC_INFORMATION region{};
        std::uint32_t length = 0;
        if (VirtualQuery(view, &region, sizeof region) && region.RegionSize >= sizeof length) {
            std::memcpy(&length, view, sizeof length);
            // A length beyond the view is taken as damage and gives no block.
            if (length <= region.RegionSize - sizeof length)
                block = std::string(static_cast<const char*>(view) + sizeof length, length);
        }
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return block;
}

}  // namespace brenvik
