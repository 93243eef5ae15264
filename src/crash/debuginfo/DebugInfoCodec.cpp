/*
 * Converts a module's debug information between TDebugInfo and its byte stream. The stream holds a
 * length-prefixed block of procedure records, then a unit count, then one record per unit, and
 * each unit's line program is a run of variable-size entries. EncodeDebugInfo writes the current
 * form and DecodeDebugInfo reads all of it. ScanDebugInfo records only where each record lies and
 * what code it covers, so DecodeUnitAt and ProcedureNameAt can later read a single record from
 * that byte offset. WriteEntry, ReadDeltas and LineEntryFormFor must agree bit for bit on every
 * form.
 */
#include "crash/debuginfo/DebugInfo.h"

#include <algorithm>

namespace brenvik {
namespace {

// Marks a long entry whose deltas follow as two 16-bit values (from 423 on).
constexpr std::uint32_t kEscapeWord = 0x0FFEFFFE;
// In a long entry's 12-bit code field, this value stands for a code delta of 0, and every other
// value is the delta minus one. That is why LineEntryFormFor keeps long entries to a code delta of
// 4095 or less.
constexpr std::uint32_t kZeroCodeDelta = 4095;

void WriteEntry(TCrashStreamWriter& out, const TDebugLineEntry& entry) {
    const std::optional<TLineEntryForm> form = LineEntryFormFor(entry);
    if (!form) throw ECrashStreamError("Line entry too large for every form");
    const std::uint32_t line = entry.LineDelta - 1;
    const std::uint32_t nameBit = entry.Name ? 4 : 0;
    switch (*form) {
        case TLineEntryForm::Tiny:
            out.WriteByte(static_cast<std::uint8_t>(line << 6 | (entry.CodeDelta - 1) << 1));
            break;
        case TLineEntryForm::Named:
            out.WriteByte(static_cast<std::uint8_t>(line << 5 | (entry.CodeDelta - 1) << 2 | 1));
            break;
        case TLineEntryForm::Short:
            out.WriteUInt16(static_cast<std::uint16_t>(line << 11 | (entry.CodeDelta - 1) << 4 | nameBit | 3));
            break;
        case TLineEntryForm::Long: {
            const std::uint32_t code = entry.CodeDelta == 0 ? kZeroCodeDelta : entry.CodeDelta - 1;
            // Code sits above line, and both sit above the four tag bits, so the first byte read
            // back carries the tags that ReadDeltas tests.
            out.WriteUInt32((code << 16 | line) << 4 | 8 | nameBit | 3);
            break;
        }
        case TLineEntryForm::Escaped:
            // The marker word takes the place of the deltas, which follow as 16-bit values: line -
            // 1 reaches 65535 and code - 1 ranges from 0 to 65535, so both fit.
            out.WriteUInt32(kEscapeWord << 4 | 8 | nameBit | 3);
            out.WriteUInt16(static_cast<std::uint16_t>(line));
            out.WriteUInt16(static_cast<std::uint16_t>(entry.CodeDelta - 1));
            break;
    }
    if (entry.Name) out.WriteShortString(*entry.Name);
}

// An entry's deltas, read up to its name when it has one.
struct EntryDeltas {
    std::uint32_t LineDelta = 1, CodeDelta = 1;
    bool Named = false;
};

// Reads only the deltas and whether a name follows; the caller reads or skips the name. For the
// byte 72, bit 0 is clear, so line is (72 >> 6) + 1 = 2 and code is ((72 >> 1) & 31) + 1 = 5.
EntryDeltas ReadDeltas(TCrashStreamReader& in, std::uint16_t version) {
    EntryDeltas entry;
    const std::uint8_t first = in.ReadByte();
    if (!(first & 1)) {
        entry.LineDelta = (first >> 6) + 1u;
        entry.CodeDelta = ((first >> 1) & 0x1F) + 1u;
    } else if (!(first & 2)) {
        entry.Named = true;
        entry.LineDelta = (first >> 5) + 1u;
        entry.CodeDelta = ((first >> 2) & 7) + 1u;
    } else {
        entry.Named = (first & 4) != 0;
        if (first & 8) {
            // The first byte plus three more make the 32-bit word; shifting out the four tag bits
            // leaves code above line.
            const std::uint32_t word = (first | static_cast<std::uint32_t>(in.ReadByte()) << 8 |
                                        static_cast<std::uint32_t>(in.ReadUInt16()) << 16) >> 4;
            // Streams of version 422 or below have no escape, so there the marker pattern is read
            // as an ordinary long entry.
            if (word == kEscapeWord && version > 422) {
                entry.LineDelta = in.ReadUInt16() + 1u;
                entry.CodeDelta = in.ReadUInt16() + 1u;
            } else {
                entry.LineDelta = (word & 0xFFFF) + 1;
                const std::uint32_t code = word >> 16;
                entry.CodeDelta = code == kZeroCodeDelta ? 0 : code + 1;
            }
        } else {
            const std::uint32_t word = first | static_cast<std::uint32_t>(in.ReadByte()) << 8;
            entry.LineDelta = (word >> 11) + 1;
            entry.CodeDelta = ((word >> 4) & 0x7F) + 1;
        }
    }
    return entry;
}

void SkipShortString(TCrashStreamReader& in) { in.ReadBytes(in.ReadByte()); }

// A unit's record after its name.
struct UnitFields {
    std::int32_t FirstLine = 0;
    std::uint32_t CodeOffset = 0, CodeSize = 0;
    std::string_view Program;
};

UnitFields ReadUnitFields(TCrashStreamReader& in) {
    UnitFields fields;
    fields.FirstLine = in.ReadInt32();
    fields.CodeOffset = in.ReadUInt32();
    fields.CodeSize = in.ReadUInt32();
    fields.Program = in.ReadBytes(in.ReadUInt32());
    return fields;
}

TDebugUnit ReadUnit(TCrashStreamReader& in, std::uint16_t version) {
    TDebugUnit unit;
    unit.Name = in.ReadShortString();
    const UnitFields fields = ReadUnitFields(in);
    unit.FirstLine = fields.FirstLine;
    unit.CodeOffset = fields.CodeOffset;
    unit.CodeSize = fields.CodeSize;
    // A reader bounded to the program's own bytes makes an entry that runs past them fail here,
    // instead of reading into the next record.
    TCrashStreamReader program(fields.Program);
    while (program.Remaining() > 0) {
        const EntryDeltas deltas = ReadDeltas(program, version);
        TDebugLineEntry& entry = unit.Program.emplace_back();
        entry.LineDelta = deltas.LineDelta;
        entry.CodeDelta = deltas.CodeDelta;
        if (deltas.Named) entry.Name = program.ReadShortString();
    }
    return unit;
}

// The procedures' records, when the version has them; the reader is left at the unit count.
std::string_view ReadProcedureRecords(TCrashStreamReader& in, std::uint16_t version) {
    // Versions of 404 or below have no procedure block; the empty view yields no procedures.
    return version > 404 ? in.ReadBytes(in.ReadUInt32()) : std::string_view();
}

std::uint32_t ReadUnitCount(TCrashStreamReader& in) {
    // The 17 is a one-byte name length plus four 4-byte fields: first line, code offset, code size
    // and program length.
    const std::uint32_t count = in.ReadUInt32();
    // Each unit takes at least 17 bytes: a count beyond that is damage, not a reason to reserve memory.
    if (count > in.Remaining() / 17) throw ECrashStreamError("Debug information holds too many units");
    return count;
}

}  // namespace

std::optional<TLineEntryForm> LineEntryFormFor(const TDebugLineEntry& entry) {
    const std::uint32_t line = entry.LineDelta, code = entry.CodeDelta;
    // Every form stores the line delta minus one, so 0 fits none of them.
    if (line == 0) return std::nullopt;
    // The forms are tried smallest first and the first match wins; an unnamed entry never takes
    // the named form.
    if (!entry.Name && line <= 4 && code >= 1 && code <= 32) return TLineEntryForm::Tiny;
    if (entry.Name && line <= 8 && code >= 1 && code <= 8) return TLineEntryForm::Named;
    if (line <= 32 && code >= 1 && code <= 128) return TLineEntryForm::Short;
    // Line 65535 with code 4095 would store the escape word itself.
    if (line <= 65536 && code <= 4095 && !(line == 65535 && code == 4095)) return TLineEntryForm::Long;
    if (line <= 65536 && code >= 1 && code <= 65536) return TLineEntryForm::Escaped;
    return std::nullopt;
}

std::string EncodeDebugInfo(const TDebugInfo& info) {
    TCrashStreamWriter procedures;
    for (const TDebugProcedure& procedure : info.Procedures) {
        procedures.WriteShortString(procedure.Name);
        procedures.WriteUInt32(procedure.Offset);
        procedures.WriteUInt32(procedure.Size);
    }
    TCrashStreamWriter out;
    // The procedure block's byte length comes first, so ScanDebugInfo and older readers can step
    // over it as a whole.
    out.WriteUInt32(static_cast<std::uint32_t>(procedures.Bytes().size()));
    out.WriteBytes(procedures.Bytes());
    out.WriteUInt32(static_cast<std::uint32_t>(info.Units.size()));
    for (const TDebugUnit& unit : info.Units) {
        TCrashStreamWriter program;
        // The program is built first because its byte length comes before it in the record.
        for (const TDebugLineEntry& entry : unit.Program) WriteEntry(program, entry);
        out.WriteShortString(unit.Name);
        out.WriteInt32(unit.FirstLine);
        out.WriteUInt32(unit.CodeOffset);
        out.WriteUInt32(unit.CodeSize);
        out.WriteUInt32(static_cast<std::uint32_t>(program.Bytes().size()));
        out.WriteBytes(program.Bytes());
    }
    return out.TakeBytes();
}

TDebugInfo DecodeDebugInfo(std::string_view stream, std::uint16_t version) {
    TDebugInfo info;
    TCrashStreamReader in(stream);
    TCrashStreamReader procedures(ReadProcedureRecords(in, version));
    while (procedures.Remaining() > 0) {
        TDebugProcedure procedure;
        procedure.Name = procedures.ReadShortString();
        procedure.Offset = procedures.ReadUInt32();
        procedure.Size = procedures.ReadUInt32();
        info.Procedures.push_back(std::move(procedure));
    }
    const std::uint32_t unitCount = ReadUnitCount(in);
    info.Units.reserve(unitCount);
    for (std::uint32_t i = 0; i < unitCount; ++i) info.Units.push_back(ReadUnit(in, version));
    return info;
}

TEncodedDebugInfo ScanDebugInfo(std::string_view stream, std::uint16_t version) {
    TEncodedDebugInfo info;
    TCrashStreamReader in(stream);
    const std::string_view procedureRecords = ReadProcedureRecords(in, version);
    // Record offsets count from the start of the whole stream, so the block's own place is added
    // to each position within it.
    const std::size_t procedureBase = static_cast<std::size_t>(procedureRecords.data() - stream.data());
    TCrashStreamReader procedures(procedureRecords);
    while (procedures.Remaining() > 0) {
        TEncodedProcedure& procedure = info.Procedures.emplace_back();
        procedure.Record = static_cast<std::uint32_t>(procedureBase + procedures.Position());
        SkipShortString(procedures);
        procedure.Offset = procedures.ReadUInt32();
        procedure.Size = procedures.ReadUInt32();
    }
    const std::uint32_t unitCount = ReadUnitCount(in);
    info.Units.reserve(unitCount);
    for (std::uint32_t i = 0; i < unitCount; ++i) {
        // This reader starts at the stream's first byte, so its position is already an absolute
        // record offset.
        const std::uint32_t record = static_cast<std::uint32_t>(in.Position());
        SkipShortString(in);
        const UnitFields fields = ReadUnitFields(in);
        // Every program is walked once, so damage shows here rather than in a later report.
        TCrashStreamReader program(fields.Program);
        while (program.Remaining() > 0)
            if (ReadDeltas(program, version).Named) SkipShortString(program);
        info.Units.push_back({fields.CodeOffset, fields.CodeSize, record});
    }
    return info;
}

TDebugUnit DecodeUnitAt(std::string_view stream, std::uint32_t record, std::uint16_t version) {
    // Clamping keeps string_view::substr from throwing out_of_range for an offset past the end;
    // the reader then finds an empty view and ends early.
    TCrashStreamReader in(stream.substr(std::min<std::size_t>(record, stream.size())));
    return ReadUnit(in, version);
}

std::string ProcedureNameAt(std::string_view stream, std::uint32_t record) {
    TCrashStreamReader in(stream.substr(std::min<std::size_t>(record, stream.size())));
    return in.ReadShortString();
}

}  // namespace brenvik
