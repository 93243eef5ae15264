#include "crash/stack/CallChainUnwind.h"

#include "crash/stack/CallInstruction.h"
#include "crash/stack/CrashExports.h"
#include "crash/stack/FrameExpression.h"
#include "crash/stack/ImportThunk.h"

namespace brenvik {
namespace {

constexpr TCodeArchitecture kArchitecture = TCodeArchitecture::X86;
constexpr std::size_t kWord = 4;
constexpr CrashAddress kWordMask = 0xFFFFFFFF;
// eax, ecx and edx belong to the callee: their values at the call are gone.
constexpr std::uint8_t kCallerSavedBelow = 3;

std::optional<CrashAddress> ReadWord(const ProcessMemory& memory, CrashAddress address) {
    std::uint32_t value = 0;
    if (!memory.Read(address, &value, sizeof value)) return std::nullopt;
    return value;
}

class ChainUnwinder {
public:
    ChainUnwinder(const ProcessMemory& memory, ModuleLocator& modules, FrameTableSource& tables, CrashAddress stackTop)
        : memory_(memory), modules_(modules), tables_(tables), stackTop_(stackTop) {}

    std::vector<CrashAddress> Run(TFrameRegisters registers) {
        std::vector<CrashAddress> chain{registers.InstructionPointer};
        // Outside every module the thread was sent by a call through a bad
        // pointer: its caller's return address is on top of the stack.
        if (!modules_.ModuleAt(registers.InstructionPointer)) {
            auto caller = CalledFromTop(registers);
            if (!caller) return {};
            registers = *caller;
            chain.push_back(registers.InstructionPointer);
        }
        while (chain.size() < kMaxChainFrames) {
            const auto caller = Step(registers, chain.size() == 1);
            if (!caller) break;
            registers = *caller;
            chain.push_back(registers.InstructionPointer);
        }
        return chain;
    }

private:
    // The caller's registers, standing at its call instruction.
    std::optional<TFrameRegisters> Step(const TFrameRegisters& frame, bool innermost) {
        const auto stackPointer = frame.StackPointer();
        if (!stackPointer) return std::nullopt;
        const CallFrameTable* table = tables_.TableAt(frame.InstructionPointer);
        const std::optional<TFrameRule> rule = table ? table->RuleAt(frame.InstructionPointer) : std::nullopt;
        if (rule) return Vouched(ByRule(*table, *rule, frame), *stackPointer, nullptr);
        // Code without call-frame records: a leaf that has pushed nothing
        // yet, else a standard frame.
        if (innermost) {
            if (auto caller = Vouched(ByTopOfStack(frame), *stackPointer, &frame, true)) return caller;
        }
        return Vouched(ByFramePointer(frame), *stackPointer, &frame);
    }

    // The caller of a call that landed outside every module: any call form
    // will do, as no procedure there could be checked against its target.
    std::optional<TFrameRegisters> CalledFromTop(const TFrameRegisters& frame) {
        const auto stackPointer = frame.StackPointer();
        if (!stackPointer) return std::nullopt;
        return Vouched(ByTopOfStack(frame), *stackPointer, nullptr);
    }

    // A frame that has pushed nothing: the return address is on top.
    std::optional<TFrameRegisters> ByTopOfStack(const TFrameRegisters& frame) const {
        TFrameRegisters caller = frame;
        for (std::uint8_t reg = 0; reg < kCallerSavedBelow; ++reg) caller.General[reg].reset();
        caller.General[kStackPointerRegister] = *frame.StackPointer() + kWord;
        const auto returnAddress = ReadWord(memory_, *frame.StackPointer());
        if (!returnAddress) return std::nullopt;
        caller.InstructionPointer = *returnAddress;
        return caller;
    }

    // Registers per the frame's rule; the instruction pointer is the return address.
    std::optional<TFrameRegisters> ByRule(const CallFrameTable& table, const TFrameRule& rule,
                                          const TFrameRegisters& frame) const {
        std::optional<CrashAddress> cfa;
        if (rule.CfaByExpression) {
            cfa = EvaluateFrameExpression(table.Bytes(), rule.CfaExpression, frame, memory_, std::nullopt, kArchitecture);
        } else if (rule.CfaRegister < frame.General.size() && frame.General[rule.CfaRegister]) {
            cfa = (*frame.General[rule.CfaRegister] + static_cast<CrashAddress>(rule.CfaOffset)) & kWordMask;
        }
        if (!cfa) return std::nullopt;
        TFrameRegisters caller;
        for (std::uint8_t reg = 0; reg < caller.General.size(); ++reg) {
            if (reg < kCallerSavedBelow && rule.Registers[reg].Kind == TRegisterRule::Unchanged) continue;
            caller.General[reg] = Recover(table, rule.Registers[reg], reg, frame, *cfa);
        }
        caller.General[kStackPointerRegister] = *cfa;
        const TRegisterRule& returnRule = rule.Registers[rule.ReturnRegister];
        if (returnRule.Kind == TRegisterRule::Unchanged) return std::nullopt;
        const auto returnAddress = Recover(table, returnRule, rule.ReturnRegister, frame, *cfa);
        if (!returnAddress) return std::nullopt;
        caller.InstructionPointer = *returnAddress;
        return caller;
    }

    std::optional<CrashAddress> Recover(const CallFrameTable& table, const TRegisterRule& rule, std::uint8_t reg,
                                        const TFrameRegisters& frame, CrashAddress cfa) const {
        switch (rule.Kind) {
            case TRegisterRule::Unchanged:
                return reg < frame.General.size() ? frame.General[reg] : std::nullopt;
            case TRegisterRule::Undefined: return std::nullopt;
            case TRegisterRule::AtCfaOffset:
                return ReadWord(memory_, (cfa + static_cast<CrashAddress>(rule.Offset)) & kWordMask);
            case TRegisterRule::CfaOffset: return (cfa + static_cast<CrashAddress>(rule.Offset)) & kWordMask;
            case TRegisterRule::InRegister:
                return rule.Register < frame.General.size() ? frame.General[rule.Register] : std::nullopt;
            case TRegisterRule::AtExpression: {
                const auto address =
                    EvaluateFrameExpression(table.Bytes(), rule.Expression, frame, memory_, cfa, kArchitecture);
                return address ? ReadWord(memory_, *address) : std::nullopt;
            }
            case TRegisterRule::ExpressionValue:
                return EvaluateFrameExpression(table.Bytes(), rule.Expression, frame, memory_, cfa, kArchitecture);
        }
        return std::nullopt;
    }

    // A standard frame: the caller's frame pointer and the return address
    // lie at the frame pointer; the callee's saved registers are unknown.
    std::optional<TFrameRegisters> ByFramePointer(const TFrameRegisters& frame) const {
        const auto framePointer = frame.FramePointer();
        if (!framePointer || *framePointer % kWord != 0 || *framePointer < *frame.StackPointer()) return std::nullopt;
        TFrameRegisters caller;
        caller.General[kFramePointerRegister] = ReadWord(memory_, *framePointer);
        caller.General[kStackPointerRegister] = *framePointer + 2 * kWord;
        const auto returnAddress = ReadWord(memory_, *framePointer + kWord);
        if (!caller.General[kFramePointerRegister] || !returnAddress) return std::nullopt;
        caller.InstructionPointer = *returnAddress;
        return caller;
    }

    // The caller when the unwinding is sound: its stack lies above the
    // callee's and below the top, and it returns right after a call (for a
    // frame found without records, a direct call must also lead into the
    // callee's procedure; a guessed leaf frame needs such a direct call).
    std::optional<TFrameRegisters> Vouched(std::optional<TFrameRegisters> caller, CrashAddress calleeStack,
                                           const TFrameRegisters* guessedFrom, bool needsDirectCall = false) {
        if (!caller) return std::nullopt;
        const auto stackPointer = caller->StackPointer();
        if (!stackPointer || *stackPointer <= calleeStack || *stackPointer > stackTop_) return std::nullopt;
        if (!modules_.ModuleAt(caller->InstructionPointer)) return std::nullopt;
        const auto call = CallEndingAt(memory_, caller->InstructionPointer, kArchitecture);
        if (!call) return std::nullopt;
        if (guessedFrom && (call->Target ? !LeadsInto(*call->Target, guessedFrom->InstructionPointer) : needsDirectCall))
            return std::nullopt;
        caller->InstructionPointer = call->Start;
        return caller;
    }

    // Whether a call to target (through an import thunk) can have reached
    // the instruction at `address`: the same module, not past it, and the
    // start of the exported procedure that holds it, when one does; a callee
    // the module's call-frame records know must span the instruction.
    bool LeadsInto(CrashAddress target, CrashAddress address) {
        const CrashAddress callee = FollowImportThunk(memory_, modules_, target, kArchitecture);
        const TCrashModuleInfo* module = modules_.ModuleAt(address);
        if (!module || modules_.ModuleAt(callee) != module || callee > address) return false;
        const TCrashFunctionInfo* export_ = FindExport(module->Functions, address);
        if (export_ && export_->Address != callee) return false;
        const CallFrameTable* table = tables_.TableAt(callee);
        const auto function = table ? table->FunctionAt(callee) : std::nullopt;
        return !function || address < function->second;
    }

    const ProcessMemory& memory_;
    ModuleLocator& modules_;
    FrameTableSource& tables_;
    CrashAddress stackTop_;
};

}  // namespace

std::vector<CrashAddress> UnwindCallChain(const ProcessMemory& memory, ModuleLocator& modules,
                                          FrameTableSource& tables, const TFrameRegisters& start,
                                          CrashAddress stackTop) {
    return ChainUnwinder(memory, modules, tables, stackTop).Run(start);
}

}  // namespace brenvik
