#include <algorithm>

#include "crash/debuginfo/DebugInfo.h"
#include "crash/debuginfo/SourceIndex.h"

namespace brenvik {
namespace {

struct ProcedureName {
    std::string Class, Procedure;
};

// ".Method" stays in the current class, "Class.Method" changes it, a plain
// name has no class.
ProcedureName InterpretName(const std::string& name, const ProcedureName& current) {
    ProcedureName result;
    if (!name.empty() && name[0] == '.') {
        result = {current.Class, name.substr(1)};
    } else if (std::size_t dot = name.find('.'); dot != std::string::npos) {
        result = {name.substr(0, dot), name.substr(dot + 1)};
    } else {
        result = {"", name};
    }
    if (!result.Procedure.empty() && result.Procedure[0] == '@') result.Procedure[0] = '_';
    return result;
}

std::string StoredUnitName(const TDebugUnit& unit) {
    return unit.Name.find('.') == std::string::npos ? unit.Name + ".pas" : unit.Name;
}

// Runs a unit's line program, handing visit(position, codeDelta, line, name)
// every entry's range. Class, procedure and line stay in step: a named
// entry's own range keeps the previous name, except the first named entry of
// a unit, which has no previous one. Stops early when visit returns true.
// Leaves position, line and name where the program ends: the code after the
// last entry has them.
struct ProgramRun {
    std::uint64_t Position = 0;
    std::uint32_t Line = 0;  // wraps rather than overflows on damaged data
    ProcedureName Current;
};

template <typename Visit>
ProgramRun RunProgram(const TDebugUnit& unit, Visit visit) {
    ProgramRun run{unit.CodeOffset, static_cast<std::uint32_t>(unit.FirstLine), {}};
    bool named = false;
    for (const TDebugLineEntry& entry : unit.Program) {
        ProcedureName next = entry.Name ? InterpretName(*entry.Name, run.Current) : run.Current;
        const ProcedureName& own = entry.Name && !named ? next : run.Current;
        if (visit(run.Position, entry.CodeDelta, run.Line, own)) return run;
        named = named || entry.Name.has_value();
        run.Line += entry.LineDelta;
        run.Position += entry.CodeDelta;
        run.Current = std::move(next);
    }
    return run;
}

TSourceLocation Located(std::string unitName, const ProcedureName& name, std::uint32_t line) {
    return {std::move(unitName), name.Class, name.Procedure, static_cast<std::int32_t>(line)};
}

TSourceLocation Locate(const TDebugUnit& unit, std::uint64_t offset) {
    std::optional<TSourceLocation> found;
    const ProgramRun end = RunProgram(unit, [&](std::uint64_t position, std::uint32_t delta, std::uint32_t line,
                                                const ProcedureName& name) {
        if (offset < position || offset >= position + delta) return false;
        found = Located(StoredUnitName(unit), name, line);
        return true;
    });
    return found ? *found : Located(StoredUnitName(unit), end.Current, end.Line);
}

// Keeps the stored order among equal starts. The build tool writes records
// in address order, so the usual case is a check, not a sort.
template <typename Record, typename Start>
void SortByAddress(std::vector<Record>& records, Start start) {
    auto earlier = [&](const Record& a, const Record& b) { return start(a) < start(b); };
    if (!std::is_sorted(records.begin(), records.end(), earlier))
        std::stable_sort(records.begin(), records.end(), earlier);
}

}  // namespace

TSourceLocation ProcedureRecordLocation(const std::string& name) {
    TSourceLocation location;
    const std::size_t first = name.find('.'), last = name.rfind('.');
    if (first == std::string::npos) {
        location.ProcedureName = name;
        return location;
    }
    location.UnitName = name.substr(0, first);
    if (last > first) location.ClassName = name.substr(first + 1, last - first - 1);
    location.ProcedureName = name.substr(last + 1);
    return location;
}

std::optional<TSourceLocation> FindSourceLocation(const TDebugInfo& info, std::uint32_t offset) {
    for (const TDebugUnit& unit : info.Units) {
        if (offset >= unit.CodeOffset && offset - unit.CodeOffset < unit.CodeSize) return Locate(unit, offset);
    }
    return std::nullopt;
}

TSourceIndex::TSourceIndex(std::string stream, std::uint16_t version)
    : stream_(std::move(stream)), version_(version) {
    TEncodedDebugInfo encoded = ScanDebugInfo(stream_, version);
    units_.reserve(encoded.Units.size());
    for (const TEncodedUnit& unit : encoded.Units)
        if (unit.CodeSize > 0)
            units_.push_back({unit.CodeOffset, unit.Record, std::uint64_t(unit.CodeOffset) + unit.CodeSize, 0});
    SortByAddress(units_, [](const Unit& unit) { return unit.Start; });
    std::uint64_t reach = 0;
    for (Unit& unit : units_) unit.Reach = reach = std::max(reach, unit.End);

    procedures_ = std::move(encoded.Procedures);
    SortByAddress(procedures_, [](const TEncodedProcedure& procedure) { return procedure.Offset; });
}

std::optional<TSourceLocation> TSourceIndex::FindProcedure(std::uint32_t offset) const {
    auto after = std::upper_bound(procedures_.begin(), procedures_.end(), offset,
                                  [](std::uint32_t value, const TEncodedProcedure& p) { return value < p.Offset; });
    if (after == procedures_.begin()) return std::nullopt;
    const TEncodedProcedure& procedure = *--after;
    if (offset - procedure.Offset >= procedure.Size) return std::nullopt;
    return ProcedureRecordLocation(ProcedureNameAt(stream_, procedure.Record));
}

std::optional<std::uint32_t> TSourceIndex::ProcedureOffset(const std::string& recordName) const {
    for (const TEncodedProcedure& procedure : procedures_)
        if (ProcedureNameAt(stream_, procedure.Record) == recordName) return procedure.Offset;
    return std::nullopt;
}

std::optional<TSourceLocation> TSourceIndex::Find(std::uint32_t offset) const {
    auto after = std::upper_bound(units_.begin(), units_.end(), offset,
                                  [](std::uint32_t value, const Unit& u) { return value < u.Start; });
    // Every unit that starts at or below the offset and still reaches it is a candidate.
    const Unit* first = nullptr;
    for (auto unit = after; unit != units_.begin() && (unit - 1)->Reach > offset;) {
        --unit;
        if (unit->End > offset && (!first || unit->Record < first->Record)) first = &*unit;
    }
    if (!first) return std::nullopt;
    return Locate(DecodeUnitAt(stream_, first->Record, version_), offset);
}

}  // namespace brenvik
