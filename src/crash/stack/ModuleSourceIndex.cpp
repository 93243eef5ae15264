#include "crash/stack/ModuleSourceIndex.h"

#include <memory>

#include "crash/CrashStream.h"

namespace brenvik {

TModuleSourceIndex::~TModuleSourceIndex() {
    delete index_.load();
}

const TSourceIndex* TModuleSourceIndex::Index() const {
    if (const TSourceIndex* ready = index_.load(std::memory_order_acquire)) return ready;
    if (damaged_) return nullptr;
    std::unique_ptr<const TSourceIndex> built;
    // Damaged debug information leaves no index: the module's entries fall back to its exports.
    try {
        if (const std::optional<std::string> bytes = stored_.Bytes())
            built = std::make_unique<const TSourceIndex>(DecodeDebugInfo(*bytes, version_));
    } catch (const ECrashStreamError&) {
    }
    if (!built) {
        damaged_ = true;
        return nullptr;
    }
    const TSourceIndex* first = nullptr;
    if (index_.compare_exchange_strong(first, built.get(), std::memory_order_acq_rel)) return built.release();
    return first;
}

bool TModuleSourceIndex::Prepared() const {
    return index_.load() != nullptr || damaged_;
}

std::optional<TSourceLocation> TModuleSourceIndex::Find(std::uint32_t offset) const {
    const TSourceIndex* index = Index();
    return index ? index->Find(offset) : std::nullopt;
}

std::optional<TSourceLocation> TModuleSourceIndex::FindProcedure(std::uint32_t offset) const {
    const TSourceIndex* index = Index();
    return index ? index->FindProcedure(offset) : std::nullopt;
}

}  // namespace brenvik
