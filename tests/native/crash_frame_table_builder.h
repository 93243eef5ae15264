#pragma once
#include <cstdint>
#include <vector>

#include "crash/stack/CrashStackTypes.h"

namespace brenvik {

// Writes an .eh_frame section as mingw-w64's i686 compiler does: one common
// record (augmentation "zR", self-relative 32-bit addresses, data factor -4,
// the return address at CFA - 4) and one function record per Function call.
class FrameTableBuilder {
public:
    explicit FrameTableBuilder(CrashAddress sectionAddress) : sectionAddress_(sectionAddress) {
        const std::size_t start = Begin();
        Word(0);  // common record
        bytes_.insert(bytes_.end(), {1, 'z', 'R', 0, 1, 0x7C, 8, 1, 0x1B});
        bytes_.insert(bytes_.end(), {0x0C, 4, 4, 0x88, 1});  // CFA = esp + 4; eip at CFA - 4
        End(start);
    }

    void Function(CrashAddress start, std::uint32_t size, const std::vector<std::uint8_t>& program) {
        const std::size_t record = Begin();
        Word(static_cast<std::uint32_t>(bytes_.size()));  // back to the common record at 0
        Word(static_cast<std::uint32_t>(start - (sectionAddress_ + bytes_.size())));
        Word(size);
        bytes_.push_back(0);  // no augmentation data
        bytes_.insert(bytes_.end(), program.begin(), program.end());
        End(record);
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::size_t Begin() {
        const std::size_t start = bytes_.size();
        Word(0);
        return start;
    }
    void End(std::size_t start) {
        while ((bytes_.size() - start) % 4) bytes_.push_back(0);  // DW_CFA_nop
        const std::uint32_t length = static_cast<std::uint32_t>(bytes_.size() - start - 4);
        for (int i = 0; i < 4; ++i) bytes_[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    void Word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    CrashAddress sectionAddress_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace brenvik
