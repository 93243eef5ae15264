#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crash/debuginfo/DebugInfo.h"

namespace brenvik {

// A module's encoded debug information with its units ordered by address:
// symbolising a call stack then costs a binary search and the decoding of
// one unit per address instead of a walk through every unit before the one
// that holds it. Only the records' places are read up front, which keeps the
// first report of a run cheap even for a program of many thousand units.
// Answers exactly as FindSourceLocation does, overlapping units included.
class TSourceIndex {
public:
    // Raises ECrashStreamError where DecodeDebugInfo would.
    explicit TSourceIndex(std::string stream, std::uint16_t version = kCrashDataVersion);

    std::optional<TSourceLocation> Find(std::uint32_t offset) const;

    // The procedure record whose code holds the offset: what is known of
    // code without line information.
    std::optional<TSourceLocation> FindProcedure(std::uint32_t offset) const;

    // Where the procedure of this record name starts.
    std::optional<std::uint32_t> ProcedureOffset(const std::string& recordName) const;

private:
    struct Unit {
        std::uint32_t Start = 0;
        std::uint32_t Record = 0;  // where the unit's record starts: the earlier one wins
        std::uint64_t End = 0;
        std::uint64_t Reach = 0;  // the furthest End of this and every unit before it in units_
    };

    std::string stream_;
    std::uint16_t version_;
    std::vector<Unit> units_;  // units with code, by start; stored order among equal starts
    std::vector<TEncodedProcedure> procedures_;  // by offset
};

}  // namespace brenvik
