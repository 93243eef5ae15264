/*
 * Reads the call-frame records of an .eh_frame-style section from a byte copy and answers, for a
 * code address, the rule that recovers the caller's registers. IndexFunctions walks every record
 * once, on first use, and builds a table of code ranges sorted by start. Each range comes from a
 * function record and the common record it points back to. RuleAt finds the covering range by
 * binary search and re-reads that function's records. It then runs the common record's initial
 * program and snapshots the result for restore operations. Last, it runs the function's own
 * program up to the address; each RuleAt call uses a fresh FrameProgram.
 */
#include "crash/stack/CallFrameInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "crash/stack/DwarfReader.h"

namespace brenvik {
namespace {

// Nested remember-state levels kept; deeper programs are not followed.
constexpr std::size_t kMaxRememberedStates = 16;

// A record's extent: its content follows the length word.
struct TRecordBounds {
    std::size_t Start = 0;    // of the length word
    std::size_t Content = 0;  // after the length word
    std::size_t End = 0;
    std::uint32_t Id = 0;     // 0 for a common record, else the distance back to it
};

// The record at `offset`; none at the terminator or a malformed length.
std::optional<TRecordBounds> RecordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    DwarfReader reader(bytes, offset, bytes.size());
    const std::uint64_t length = reader.Fixed(4);
    // 64-bit lengths (0xFFFFFFFF) are not produced for 32-bit code.
    if (!reader.Ok() || length == 0 || length == 0xFFFFFFFF || length > bytes.size() - reader.Position())
        return std::nullopt;
    // End is safe to compute because the length was just checked to fit in the bytes after the
    // length word.
    TRecordBounds bounds{offset, reader.Position(), reader.Position() + static_cast<std::size_t>(length), 0};
    bounds.Id = static_cast<std::uint32_t>(reader.Fixed(4));
    // The id word must lie inside the record: a length of 3 is refused, while 4 gives End ==
    // Content + 4 and is accepted.
    if (!reader.Ok() || bounds.Content + 4 > bounds.End) return std::nullopt;
    return bounds;
}

// What a common record (CIE) says for all functions that name it.
struct TCommonRecord {
    std::uint64_t CodeAlignment = 1;
    std::int64_t DataAlignment = 1;
    std::uint8_t ReturnRegister = 0;
    std::uint8_t PointerEncoding = 0;
    bool Augmented = false;
    std::size_t Instructions = 0;
    std::size_t End = 0;
};

// Only records whose id is 0 are common records. Versions 1 and 3 differ only in how the return
// register is stored.
std::optional<TCommonRecord> ReadCommonRecord(const std::vector<std::uint8_t>& bytes, const TRecordBounds& bounds,
                                              CrashAddress sectionAddress, std::size_t pointerSize) {
    if (bounds.Id != 0) return std::nullopt;
    DwarfReader reader(bytes, bounds.Content + 4, bounds.End);
    TCommonRecord record;
    const std::uint8_t version = reader.Byte();
    if (version != 1 && version != 3) return std::nullopt;
    const std::string augmentation = reader.Text();
    if (augmentation.find("eh") != std::string::npos) return std::nullopt;  // an old layout with an extra word
    record.CodeAlignment = reader.Unsigned();
    record.DataAlignment = reader.Signed();
    const std::uint64_t returnRegister = version == 1 ? reader.Byte() : reader.Unsigned();
    if (returnRegister >= kFrameRegisters) return std::nullopt;
    record.ReturnRegister = static_cast<std::uint8_t>(returnRegister);
    if (!augmentation.empty() && augmentation[0] == 'z') {
        record.Augmented = true;
        const std::uint64_t length = reader.Unsigned();
        // The augmentation length is clamped to the record's end, so a damaged length cannot place
        // the instructions outside the record.
        const std::size_t dataEnd = reader.Position() + static_cast<std::size_t>(std::min<std::uint64_t>(
                                                            length, reader.End() - reader.Position()));
        for (std::size_t i = 1; i < augmentation.size() && reader.Ok(); ++i) {
            switch (augmentation[i]) {
                case 'R': record.PointerEncoding = reader.Byte(); break;
                case 'L': reader.Byte(); break;
                case 'P': {
                    const std::uint8_t encoding = reader.Byte();
                    // Only its size matters here: the handler is not called.
                    reader.Pointer(encoding & 0x0F, sectionAddress, pointerSize);
                    break;
                }
                case 'S': break;
                // Parsing stops at an unknown letter, which is harmless because the instructions
                // are located by dataEnd, not by how far parsing got.
                default: i = augmentation.size(); break;  // unknown: the length skips the rest
            }
        }
        if (!reader.Ok()) return std::nullopt;
        // For 'z' records the instructions start after the whole augmentation data, wherever the
        // letter loop stopped.
        record.Instructions = dataEnd;
    } else if (!augmentation.empty()) {
        // Without the 'z' length, the data of any augmentation cannot be skipped, so such a record
        // is refused.
        return std::nullopt;
    } else {
        record.Instructions = reader.Position();
    }
    if (!reader.Ok() || record.Instructions > bounds.End) return std::nullopt;
    record.End = bounds.End;
    return record;
}

// Runs a call-frame program up to the instruction at `target`.
class FrameProgram {
public:
    // Holds references to the bytes and the common record, so it must not outlive them; in RuleAt
    // both are locals of the same call.
    FrameProgram(const std::vector<std::uint8_t>& bytes, const TCommonRecord& common, CrashAddress sectionAddress,
                 std::size_t pointerSize)
        : bytes_(bytes), common_(common), sectionAddress_(sectionAddress), pointerSize_(pointerSize) {}

    // False when the program cannot be followed.
    bool Run(std::size_t start, std::size_t end, CrashAddress location, CrashAddress target, TFrameRule& rule) {
        // The reader is bounded to [start, end), so a program never runs into the next record.
        DwarfReader reader(bytes_, start, end);
        while (!reader.AtEnd()) {
            const std::uint8_t op = reader.Byte();
            std::uint64_t advance = 0;
            // The top two bits pick a primary opcode with its operand in the low six bits; 0 means
            // an extended opcode. For example, 0x45 is an advance of 5 * CodeAlignment.
            switch (op >> 6) {
                case 1: advance = (op & 0x3F) * common_.CodeAlignment; break;
                case 2: SetRule(rule, op & 0x3F, TRegisterRule::AtCfaOffset, Factored(reader.Unsigned())); break;
                case 3: Restore(rule, op & 0x3F); break;
                default:
                    if (!Extended(reader, op, location, advance, rule)) return false;
                    break;
            }
            if (!reader.Ok()) return false;
            if (advance) {
                // Stops before a row that begins past target. From location 0x1000, an advance of
                // 4 with target 0x1003 returns the row at 0x1000; with target 0x1004 the row at
                // 0x1004 is applied too.
                if (location + advance > target) return true;
                location += advance;
            }
        }
        // Reaching the end of the program leaves the last row in force.
        return reader.Ok();
    }

    // Snapshot used by the restore opcodes. Until it is called, initial_ holds default rules, all
    // Unchanged.
    void KeepInitial(const TFrameRule& rule) { initial_ = rule; }

private:
    // Offsets wrap like the addresses they are added to; damaged records
    // may hold any value.
    std::int64_t Factored(std::uint64_t value) const {
        // The multiplication is done unsigned so that it wraps with defined behaviour: 2 with a
        // DataAlignment of -4 gives -8.
        return static_cast<std::int64_t>(value * static_cast<std::uint64_t>(common_.DataAlignment));
    }
    std::int64_t Factored(std::int64_t value) const { return Factored(static_cast<std::uint64_t>(value)); }
    // Negates in unsigned arithmetic before factoring, so the saved slot lies on the other side of
    // the CFA.
    std::int64_t NegativeFactored(std::uint64_t value) const { return Factored(0 - value); }

    static void SetRule(TFrameRule& rule, std::uint64_t reg, TRegisterRule::TKind kind, std::int64_t offset = 0,
                        std::uint8_t other = 0, TExpressionBytes expression = {}) {
        // Registers beyond the general ones (floating point, flags) are
        // not needed to find a caller.
        if (reg >= kFrameRegisters) return;
        // Replaces every field of the register's rule, so no part of an older rule survives.
        rule.Registers[reg] = {kind, offset, other, expression};
    }

    void Restore(TFrameRule& rule, std::uint64_t reg) const {
        if (reg < kFrameRegisters) rule.Registers[reg] = initial_.Registers[reg];
    }

    bool Extended(DwarfReader& reader, std::uint8_t op, CrashAddress& location, std::uint64_t& advance,
                  TFrameRule& rule) {
        switch (op) {
            case 0x00: return true;  // nop
            case 0x01: {             // set_loc
                const auto address = reader.Pointer(common_.PointerEncoding, sectionAddress_, pointerSize_);
                // set_loc may not move backwards; that ends the program as unfollowable.
                if (!address || *address < location) return false;
                advance = *address - location;
                return true;
            }
            // The advance_loc1/2/4 forms differ only in the width of the unfactored delta.
            case 0x02: advance = reader.Fixed(1) * common_.CodeAlignment; return true;
            case 0x03: advance = reader.Fixed(2) * common_.CodeAlignment; return true;
            case 0x04: advance = reader.Fixed(4) * common_.CodeAlignment; return true;
            case 0x05: {  // offset_extended
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::AtCfaOffset, Factored(reader.Unsigned()));
                return true;
            }
            case 0x06: Restore(rule, reader.Unsigned()); return true;
            case 0x07: SetRule(rule, reader.Unsigned(), TRegisterRule::Undefined); return true;
            case 0x08: SetRule(rule, reader.Unsigned(), TRegisterRule::Unchanged); return true;
            case 0x09: {  // register
                const std::uint64_t reg = reader.Unsigned();
                const std::uint64_t other = reader.Unsigned();
                // The source register is used later as an index, so an out-of-range one fails the
                // program. An out-of-range target register is only ignored, by SetRule.
                if (other >= kFrameRegisters) return false;
                SetRule(rule, reg, TRegisterRule::InRegister, 0, static_cast<std::uint8_t>(other));
                return true;
            }
            case 0x0A:  // remember_state
                // Deeper nesting than kMaxRememberedStates fails the program rather than growing
                // without bound.
                if (remembered_.size() >= kMaxRememberedStates) return false;
                remembered_.push_back(rule);
                return true;
            case 0x0B:  // restore_state: the whole row, frame address included
                if (remembered_.empty()) return false;
                rule = remembered_.back();
                remembered_.pop_back();
                return true;
            case 0x0C: {  // def_cfa
                const std::uint64_t reg = reader.Unsigned();
                return SetCfa(rule, reg, static_cast<std::int64_t>(reader.Unsigned()));
            }
            // def_cfa_register keeps the current offset.
            case 0x0D: return SetCfa(rule, reader.Unsigned(), rule.CfaOffset);
            // def_cfa_offset is unfactored, unlike 0x13. It only makes sense for a register-based
            // CFA, so it fails after def_cfa_expression.
            case 0x0E: rule.CfaOffset = static_cast<std::int64_t>(reader.Unsigned()); return !rule.CfaByExpression;
            case 0x0F:  // def_cfa_expression
                rule.CfaByExpression = true;
                // Only the range of the expression inside the table is stored.
                rule.CfaExpression = reader.Block();
                return true;
            case 0x10: {  // expression
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::AtExpression, 0, 0, reader.Block());
                return true;
            }
            case 0x11: {  // offset_extended_sf
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::AtCfaOffset, Factored(reader.Signed()));
                return true;
            }
            case 0x12: {  // def_cfa_sf
                const std::uint64_t reg = reader.Unsigned();
                return SetCfa(rule, reg, Factored(reader.Signed()));
            }
            case 0x13: rule.CfaOffset = Factored(reader.Signed()); return !rule.CfaByExpression;
            case 0x14: {  // val_offset
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::CfaOffset, Factored(reader.Unsigned()));
                return true;
            }
            case 0x15: {  // val_offset_sf
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::CfaOffset, Factored(reader.Signed()));
                return true;
            }
            case 0x16: {  // val_expression
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::ExpressionValue, 0, 0, reader.Block());
                return true;
            }
            // The argument size is read to stay in step and then discarded.
            case 0x2E: reader.Unsigned(); return true;  // GNU_args_size
            case 0x2F: {                                // GNU_negative_offset_extended
                const std::uint64_t reg = reader.Unsigned();
                SetRule(rule, reg, TRegisterRule::AtCfaOffset, NegativeFactored(reader.Unsigned()));
                return true;
            }
            // Any other opcode's operand length is unknown, so the program cannot be followed.
            default: return false;
        }
    }

    static bool SetCfa(TFrameRule& rule, std::uint64_t reg, std::int64_t offset) {
        // An unknown CFA register makes the rule unusable, so it fails the whole program, unlike
        // an unknown saved register.
        if (reg >= kFrameRegisters) return false;
        rule.CfaByExpression = false;
        rule.CfaRegister = static_cast<std::uint8_t>(reg);
        rule.CfaOffset = offset;
        return true;
    }

    const std::vector<std::uint8_t>& bytes_;
    const TCommonRecord& common_;
    CrashAddress sectionAddress_;
    std::size_t pointerSize_;
    TFrameRule initial_;
    std::vector<TFrameRule> remembered_;
};

}  // namespace

// The table owns its copy of the section bytes.
CallFrameTable::CallFrameTable(std::vector<std::uint8_t> bytes, CrashAddress sectionAddress,
                               TCodeArchitecture architecture)
    : bytes_(std::move(bytes)), sectionAddress_(sectionAddress), architecture_(architecture) {}

std::size_t CallFrameTable::FunctionCount() const {
    // Indexing is lazy, so the count is only known after the first query.
    IndexFunctions();
    return functions_.size();
}

void CallFrameTable::IndexFunctions() const {
    if (indexed_) return;
    // Set before the walk, so a walk cut short by a malformed record is not repeated.
    indexed_ = true;
    const std::size_t pointerSize = PointerSize(architecture_);
    std::optional<TCommonRecord> common;
    std::size_t commonOffset = SIZE_MAX;
    for (std::size_t offset = 0; offset < bytes_.size();) {
        const auto bounds = RecordAt(bytes_, offset);
        // The walk ends at the first malformed record or the zero-length terminator; records after
        // it are not indexed.
        if (!bounds) break;
        offset = bounds->End;
        // Common records are skipped, as are ids that would point before the section start.
        if (bounds->Id == 0 || bounds->Id > bounds->Content) continue;
        const std::size_t commonAt = bounds->Content - bounds->Id;
        // Function records usually share a common record, so the last one read is reused instead
        // of being parsed again.
        if (commonAt != commonOffset) {
            commonOffset = commonAt;
            const auto commonBounds = RecordAt(bytes_, commonAt);
            common = commonBounds ? ReadCommonRecord(bytes_, *commonBounds, sectionAddress_, pointerSize) : std::nullopt;
        }
        // A common record that cannot be read drops every function record that names it.
        if (!common) continue;
        DwarfReader reader(bytes_, bounds->Content + 4, bounds->End);
        const auto start = reader.Pointer(common->PointerEncoding, sectionAddress_, pointerSize);
        // The length takes only the value format, the low four bits. The high bits, which say what
        // a value is relative to, apply to the start address alone.
        const auto length = reader.Pointer(common->PointerEncoding & 0x0F, sectionAddress_, pointerSize);
        // Empty ranges and ranges that wrap past the top of the address space are left out.
        if (!start || !length || *length == 0 || *start + *length < *start) continue;
        functions_.push_back({*start, *start + *length, bounds->Start});
    }
    // Sorting by start is what lets FunctionRecordAt use binary search.
    std::sort(functions_.begin(), functions_.end(),
              [](const TFunctionRecord& a, const TFunctionRecord& b) { return a.Start < b.Start; });
}

const CallFrameTable::TFunctionRecord* CallFrameTable::FunctionRecordAt(CrashAddress address) const {
    IndexFunctions();
    // Only the last function starting at or before address can cover it. With ranges [0x100,
    // 0x180) and [0x200, …), address 0x190 finds the first, whose End is at most 0x190, so no
    // record covers it.
    auto next = std::upper_bound(functions_.begin(), functions_.end(), address,
                                 [](CrashAddress value, const TFunctionRecord& f) { return value < f.Start; });
    if (next == functions_.begin() || address >= (next - 1)->End) return nullptr;
    return &*(next - 1);
}

std::optional<std::pair<CrashAddress, CrashAddress>> CallFrameTable::FunctionAt(CrashAddress address) const {
    const TFunctionRecord* function = FunctionRecordAt(address);
    if (!function) return std::nullopt;
    return std::make_pair(function->Start, function->End);
}

std::optional<TFrameRule> CallFrameTable::RuleAt(CrashAddress address) const {
    const TFunctionRecord* found = FunctionRecordAt(address);
    if (!found) return std::nullopt;
    const TFunctionRecord& function = *found;

    const std::size_t pointerSize = PointerSize(architecture_);
    // The record and its common record were checked while indexing, but they are re-read from the
    // offset because only the range was kept.
    const auto bounds = RecordAt(bytes_, function.Offset);
    if (!bounds) return std::nullopt;
    const auto commonBounds = RecordAt(bytes_, bounds->Content - bounds->Id);
    if (!commonBounds) return std::nullopt;
    const auto common = ReadCommonRecord(bytes_, *commonBounds, sectionAddress_, pointerSize);
    if (!common) return std::nullopt;

    DwarfReader reader(bytes_, bounds->Content + 4, bounds->End);
    // The start and length are skipped, then the augmentation data, to reach this function's
    // instructions.
    reader.Pointer(common->PointerEncoding, sectionAddress_, pointerSize);
    reader.Pointer(common->PointerEncoding & 0x0F, sectionAddress_, pointerSize);
    if (common->Augmented) reader.Skip(reader.Unsigned());
    if (!reader.Ok()) return std::nullopt;

    TFrameRule rule;
    rule.FunctionStart = function.Start;
    rule.ReturnRegister = common->ReturnRegister;
    FrameProgram program(bytes_, *common, sectionAddress_, pointerSize);
    // The target equals the start, so the common program stops at its first advance and yields the
    // row at the function's entry.
    if (!program.Run(common->Instructions, common->End, function.Start, function.Start, rule)) return std::nullopt;
    program.KeepInitial(rule);
    // The function's program starts again at function.Start, with the entry row as both its
    // starting point and its restore baseline.
    if (!program.Run(reader.Position(), bounds->End, function.Start, address, rule)) return std::nullopt;
    return rule;
}

}  // namespace brenvik
