/*
 * Builds a module's source index on its first lookup. call_once decodes the stored debug
 * information a single time, even when several threads look up at once. Each query then forwards
 * to the built index, or yields none when no index could be built.
 */
#include "crash/stack/ModuleSourceIndex.h"

#include "crash/CrashStream.h"

namespace brenvik {

const TSourceIndex* TModuleSourceIndex::Index() const {
    std::call_once(built_, [this] {
        // Damaged debug information leaves no index: the module's entries fall back to its exports.
        try {
            if (std::optional<std::string> bytes = stored_.Bytes())
                index_ = std::make_unique<const TSourceIndex>(std::move(*bytes), version_);
        } catch (const ECrashStreamError&) {
        }
        // Set after the attempt whether or not it produced an index, so Prepared tells that
        // decoding was tried, not that it succeeded.
        prepared_ = true;
    });
    return index_.get();
}

bool TModuleSourceIndex::Prepared() const {
    return prepared_;
}

std::optional<TSourceLocation> TModuleSourceIndex::Find(std::uint32_t offset) const {
    const TSourceIndex* index = Index();
    return index ? index->Find(offset) : std::nullopt;
}

std::optional<TSourceLocation> TModuleSourceIndex::FindProcedure(std::uint32_t offset) const {
    const TSourceIndex* index = Index();
    return index ? index->FindProcedure(offset) : std::nullopt;
}

std::optional<std::uint32_t> TModuleSourceIndex::ProcedureOffset(const std::string& recordName) const {
    const TSourceIndex* index = Index();
    return index ? index->ProcedureOffset(recordName) : std::nullopt;
}

}  // namespace brenvik
