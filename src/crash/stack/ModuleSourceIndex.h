#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "crash/debuginfo/SourceIndex.h"
#include "crash/debuginfo/StoredDebugInfo.h"

namespace brenvik {

// A module's source index, built from its stored debug information on the
// first lookup. Module records are made at start-up, and inflating and
// indexing the program's own block costs milliseconds and megabytes, which
// only a report should pay. Safe to share between threads (the watchdog
// symbolises while the main thread may report).
class TModuleSourceIndex {
public:
    TModuleSourceIndex(TStoredDebugInfo stored, std::uint16_t version) : stored_(std::move(stored)), version_(version) {}

    // Nothing outside the described code, or when the stream cannot be decoded.
    std::optional<TSourceLocation> Find(std::uint32_t offset) const;
    // The procedure record that holds the offset (line 0).
    std::optional<TSourceLocation> FindProcedure(std::uint32_t offset) const;
    // Where the procedure of this record name starts.
    std::optional<std::uint32_t> ProcedureOffset(const std::string& recordName) const;
    bool Prepared() const;

    const TStoredDebugInfo& Stored() const { return stored_; }

private:
    const TSourceIndex* Index() const;

    TStoredDebugInfo stored_;
    std::uint16_t version_;
    mutable std::once_flag built_;
    mutable std::unique_ptr<const TSourceIndex> index_;
    mutable std::atomic<bool> prepared_{false};
};

}  // namespace brenvik
