/*
 * A bounded cursor over a byte vector that decodes the fixed-width, LEB128, string, block and
 * pointer fields of call-frame records and frame expressions. Every read goes through Has, which
 * checks the remaining length and clears ok_ on a shortfall. A caller can therefore run a series
 * of reads and test Ok once at the end. After a failure every read yields 0, an empty text or an
 * empty block, and the position no longer moves.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crash/stack/CallFrameInfo.h"

namespace brenvik {

// Application bits of a pointer encoding (masked with 0x70) meaning the value is added to the
// address of the field itself.
inline constexpr std::uint8_t kPcRelative = 0x10;

// Reads little-endian numbers and LEB128 values from a byte range; any read
// past its end fails the reader and yields 0 from then on.
class DwarfReader {
public:
    DwarfReader(const std::vector<std::uint8_t>& bytes, std::size_t position, std::size_t end)
        : bytes_(bytes), position_(position), end_(std::min(end, bytes.size())), ok_(position <= end_) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return !ok_ || position_ >= end_; }
    std::size_t Position() const { return position_; }
    std::size_t End() const { return end_; }

    std::uint64_t Fixed(std::size_t size) {
        if (!Has(size)) return 0;
        std::uint64_t value = 0;
        // Little-endian: size 2 over the bytes 0x34 0x12 gives 0x1234.
        for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
        position_ += size;
        return value;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Fixed(1)); }

    std::uint64_t Unsigned() {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = Byte();
            if (!ok_) return 0;
            // Groups past the 64th bit are consumed but dropped, so an overlong value still stops
            // at its last byte.
            if (shift < 64) value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80)) return value;
        }
    }

    std::int64_t Signed() {
        std::uint64_t value = 0;
        unsigned shift = 0;
        std::uint8_t byte = 0;
        do {
            byte = Byte();
            if (!ok_) return 0;
            if (shift < 64) value |= std::uint64_t{byte & 0x7Fu} << shift;
            shift += 7;
        } while (byte & 0x80);
        // Sign extension from bit 0x40 of the last group: the single byte 0x7F leaves shift 7 and
        // value 0x7F, then every bit from 7 up is set, giving -1.
        if (shift < 64 && (byte & 0x40)) value |= ~std::uint64_t{0} << shift;
        return static_cast<std::int64_t>(value);
    }

    std::string Text() {
        std::string text;
        while (true) {
            const std::uint8_t c = Byte();
            if (!ok_ || c == 0) return text;
            text += static_cast<char>(c);
        }
    }

    void Skip(std::uint64_t size) {
        if (Has(size)) position_ += static_cast<std::size_t>(size);
    }

    // An address in one of the pointer encodings of the call-frame records.
    // Only absolute and self-relative values can be placed; others fail.
    std::optional<CrashAddress> Pointer(std::uint8_t encoding, CrashAddress sectionAddress, std::size_t pointerSize) {
        // Taken before any byte of the field is read, because a self-relative value is measured
        // from the field's own start.
        const CrashAddress fieldAddress = sectionAddress + position_;
        std::uint64_t value = 0;
        switch (encoding & 0x0F) {
            case 0x00: value = Fixed(pointerSize); break;
            case 0x01: value = Unsigned(); break;
            case 0x02: value = Fixed(2); break;
            case 0x03: value = Fixed(4); break;
            case 0x04: value = Fixed(8); break;
            case 0x09: value = static_cast<std::uint64_t>(Signed()); break;
            case 0x0A: value = static_cast<std::uint64_t>(static_cast<std::int16_t>(Fixed(2))); break;
            case 0x0B: value = static_cast<std::uint64_t>(static_cast<std::int32_t>(Fixed(4))); break;
            case 0x0C: value = Fixed(8); break;
            default: ok_ = false; return std::nullopt;
        }
        if (!ok_) return std::nullopt;
        const std::uint8_t application = encoding & 0x70;
        if (application == kPcRelative) value += fieldAddress;
        else if (application != 0 || (encoding & 0x80)) return std::nullopt;
        // A pc-relative sum or sign-extended offset is cut to 32 bits so it wraps like an i686
        // address.
        if (pointerSize == 4) value = static_cast<std::uint32_t>(value);
        return static_cast<CrashAddress>(value);
    }

    // Returns the offset and length inside the same vector instead of copying; a block longer than
    // what remains leaves Size at 0 and fails the reader.
    TExpressionBytes Block() {
        const std::uint64_t size = Unsigned();
        TExpressionBytes block{position_, 0};
        if (!Has(size)) return block;
        block.Size = static_cast<std::size_t>(size);
        position_ += block.Size;
        return block;
    }

    void Fail() { ok_ = false; }

private:
    bool Has(std::uint64_t size) {
        if (ok_ && size <= end_ - position_) return true;
        ok_ = false;
        return false;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t position_;
    std::size_t end_;
    bool ok_;
};

}  // namespace brenvik
