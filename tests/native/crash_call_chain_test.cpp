// The exact call chain: call-frame records decoded, 32-bit stacks unwound
// through them and through frame pointers, and nothing vouched for that the
// stack and code do not prove.
#include <gtest/gtest.h>

#include "crash/stack/CallChainUnwind.h"
#include "crash/stack/CallInstruction.h"
#include "crash/stack/FrameExpression.h"
#include "crash_frame_table_builder.h"
#include "crash_stack_fakes.h"

namespace brenvik {
namespace {

constexpr auto kX86 = TCodeArchitecture::X86;

// Opcodes of the call-frame programs below.
constexpr std::uint8_t kAdvance1 = 0x41, kAdvance2 = 0x42, kAdvance3 = 0x43;
constexpr std::uint8_t kCfaOffset = 0x0E, kCfaRegister = 0x0D, kCfa = 0x0C;
constexpr std::uint8_t kEbpAtCfaMinus8[] = {0x85, 2}, kEbxAtCfaMinus8[] = {0x83, 2};

std::vector<std::uint8_t> Program(std::initializer_list<std::initializer_list<std::uint8_t>> parts) {
    std::vector<std::uint8_t> program;
    for (auto part : parts) program.insert(program.end(), part);
    return program;
}

// A standard frame: push ebp at +0, mov ebp,esp at +1, body from +3.
const std::vector<std::uint8_t> kFramedProgram =
    Program({{kAdvance1, kCfaOffset, 8}, {kEbpAtCfaMinus8[0], kEbpAtCfaMinus8[1]}, {kAdvance2, kCfaRegister, 5}});

TEST(CrashFrameTable, RulesFollowThePrologueInstructionByInstruction) {
    FrameTableBuilder builder(0x405000);
    builder.Function(0x401000, 0x40, kFramedProgram);
    // push ebx; sub esp,0x18 with a remembered state around an early return.
    builder.Function(0x401100, 0x40,
                     Program({{kAdvance1, kCfaOffset, 8, kEbxAtCfaMinus8[0], kEbxAtCfaMinus8[1]},
                              {kAdvance3, kCfaOffset, 32},
                              {0x02, 0x10, 0x0A, kCfaOffset, 4},  // +0x14: remember, then ret's row
                              {kAdvance1, 0x0B}}));               // +0x15: restore
    const CallFrameTable table(builder.Bytes(), 0x405000, kX86);
    EXPECT_EQ(table.FunctionCount(), 2u);

    auto at = [&](CrashAddress address) {
        auto rule = table.RuleAt(address);
        EXPECT_TRUE(rule) << std::hex << address;
        return rule.value_or(TFrameRule{});
    };
    TFrameRule rule = at(0x401000);
    EXPECT_EQ(rule.FunctionStart, 0x401000u);
    EXPECT_EQ(rule.CfaRegister, kStackPointerRegister);
    EXPECT_EQ(rule.CfaOffset, 4);
    EXPECT_EQ(rule.Registers[8].Kind, TRegisterRule::AtCfaOffset);
    EXPECT_EQ(rule.Registers[8].Offset, -4);
    EXPECT_EQ(rule.Registers[5].Kind, TRegisterRule::Unchanged);
    rule = at(0x401001);
    EXPECT_EQ(rule.CfaOffset, 8);
    EXPECT_EQ(rule.Registers[5].Offset, -8);
    rule = at(0x401030);
    EXPECT_EQ(rule.CfaRegister, kFramePointerRegister);
    EXPECT_EQ(rule.CfaOffset, 8);

    EXPECT_EQ(at(0x401110).CfaOffset, 32);
    EXPECT_EQ(at(0x401114).CfaOffset, 4);
    rule = at(0x401115);
    EXPECT_EQ(rule.CfaOffset, 32);
    EXPECT_EQ(rule.Registers[3].Kind, TRegisterRule::AtCfaOffset);

    EXPECT_FALSE(table.RuleAt(0x400FFF));
    EXPECT_FALSE(table.RuleAt(0x401040));
    EXPECT_FALSE(table.RuleAt(0x401140));
}

TEST(CrashFrameTable, DamagedRecordsYieldNoRules) {
    FrameTableBuilder builder(0x405000);
    builder.Function(0x401000, 0x40, kFramedProgram);
    std::vector<std::uint8_t> bytes = builder.Bytes();
    // A restore_state without a remembered state.
    FrameTableBuilder unbalanced(0x405000);
    unbalanced.Function(0x401000, 0x40, Program({{kAdvance1, 0x0B}}));
    EXPECT_TRUE(CallFrameTable(unbalanced.Bytes(), 0x405000, kX86).RuleAt(0x401000));
    EXPECT_FALSE(CallFrameTable(unbalanced.Bytes(), 0x405000, kX86).RuleAt(0x401001));
    // Cut short: the function record no longer fits.
    for (std::size_t size : {bytes.size() - 1, std::size_t{30}, std::size_t{3}, std::size_t{0}}) {
        const CallFrameTable table(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size), 0x405000, kX86);
        EXPECT_FALSE(table.RuleAt(0x401000)) << size;
    }
    // A common record of an unknown version.
    bytes[8] = 9;
    EXPECT_FALSE(CallFrameTable(bytes, 0x405000, kX86).RuleAt(0x401000));
}

TEST(CrashFrameTable, ExpressionsOfRealignedFramesEvaluate) {
    // main's realigned frame: CFA = *(ebp - 4), as "DW_OP_breg5 -4; DW_OP_deref".
    const std::vector<std::uint8_t> table = {0x75, 0x7C, 0x06, 0x74, 0x08, 0x23, 0x10, 0x99};
    FakeProcessMemory memory;
    memory.PutZeros(0x12F000, 0x100);
    memory.WriteWord(0x12F04C, 0x12F0A0, 4);
    TFrameRegisters registers;
    registers.General[kFramePointerRegister] = 0x12F050;
    EXPECT_EQ(EvaluateFrameExpression(table, {0, 3}, registers, memory, std::nullopt, kX86), 0x12F0A0u);
    // esp + 8 + 16 (breg4 8; plus_uconst 16) needs esp.
    EXPECT_FALSE(EvaluateFrameExpression(table, {3, 4}, registers, memory, std::nullopt, kX86));
    registers.General[kStackPointerRegister] = 0x12F000;
    EXPECT_EQ(EvaluateFrameExpression(table, {3, 4}, registers, memory, std::nullopt, kX86), 0x12F018u);
    EXPECT_FALSE(EvaluateFrameExpression(table, {7, 1}, registers, memory, std::nullopt, kX86));  // unknown operation
    EXPECT_FALSE(EvaluateFrameExpression(table, {2, 1}, registers, memory, std::nullopt, kX86));  // empty stack
    EXPECT_FALSE(EvaluateFrameExpression(table, {6, 5}, registers, memory, std::nullopt, kX86));  // past the end
}

TEST(CrashCallInstruction, EveryOperandFormOfACallIsFoundByItsLength) {
    FakeProcessMemory memory;
    memory.PutZeros(0x401000, 0x100);
    struct Case {
        std::vector<std::uint8_t> Bytes;
        bool Call;
    };
    const Case cases[] = {
        {{0xE8, 0x10, 0x00, 0x00, 0x00}, true},        // call rel32
        {{0xFF, 0xD0}, true},                          // call eax
        {{0xFF, 0x15, 0x00, 0x20, 0x40, 0x00}, true},  // call [abs32]
        {{0xFF, 0x14, 0x85, 0x00, 0x20, 0x40, 0x00}, true},  // call [eax*4+abs32]
        {{0xFF, 0x55, 0x08}, true},                    // call [ebp+8]
        {{0xFF, 0x54, 0x24, 0x04}, true},              // call [esp+4]
        {{0xFF, 0x25, 0x00, 0x20, 0x40, 0x00}, false}, // jmp [abs32]
        {{0xFF, 0x55}, false},                         // call [ebp+disp8] cut short
        {{0x90, 0x90, 0x90}, false},
    };
    for (const Case& c : cases) {
        memory.PutZeros(0x401000, 0x100);
        memory.Write(0x401040 - c.Bytes.size(), c.Bytes);
        const auto call = CallEndingAt(memory, 0x401040, kX86);
        ASSERT_EQ(call.has_value(), c.Call) << static_cast<int>(c.Bytes[1]);
        if (call) {
            EXPECT_EQ(call->Start, 0x401040 - c.Bytes.size());
        }
    }
    memory.Write(0x40103B, {0xE8, 0xC0, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(CallEndingAt(memory, 0x401040, kX86)->Target, 0x401000u);
    EXPECT_FALSE(CallEndingAt(memory, 0x401001, kX86));  // nothing readable before it
}

// Two modules: the program at 0x400000 with call-frame records and a system
// library at 0x500000 without. Inner <- Middle <- Outer (program) <- Start <-
// Entry (library); Inner faults.
class CallChainTest : public ::testing::Test, public FrameTableSource {
protected:
    static constexpr CrashAddress kStack = 0x12F000, kTop = 0x130000;
    static constexpr CrashAddress kFault = 0x401210;

    CallChainTest() : table_(std::vector<std::uint8_t>{}, 0, kX86) {
        modules_.Add(0x400000, 0x10000).FileName = "program.exe";
        modules_.Add(0x500000, 0x10000).FileName = "system.dll";
        memory_.PutZeros(0x401000, 0x1000);
        memory_.PutZeros(0x501000, 0x2000);
        memory_.PutZeros(kStack - 0x100, kTop - kStack + 0x100);

        FrameTableBuilder builder(0x405000);
        builder.Function(0x401000, 0x40, kFramedProgram);  // Outer
        builder.Function(0x401100, 0x40,                  // Middle: push ebx; sub esp,0x18
                         Program({{kAdvance1, kCfaOffset, 8, kEbxAtCfaMinus8[0], kEbxAtCfaMinus8[1]},
                                  {kAdvance3, kCfaOffset, 32}}));
        builder.Function(0x401200, 0x40, Program({{kAdvance3, kCfaOffset, 16}}));  // Inner: sub esp,12
        table_ = CallFrameTable(builder.Bytes(), 0x405000, kX86);

        Call(0x401120, 0x401200);  // Middle calls Inner
        Call(0x401010, 0x401100);  // Outer calls Middle
        Call(0x501020, 0x401000);  // Start calls Outer
        Call(0x502000, 0x501000);  // Entry calls Start

        Word(kStack + 4, 0x401015);  // a return address left by a call that has ended
        Word(kStack + 12, 0x401125);          // Inner's return into Middle
        Word(kStack + 40, 0xB0B0);            // Middle's saved ebx
        Word(kStack + 44, 0x401015);          // Middle's return into Outer
        Word(kStack + 56, kStack + 80);       // Outer's frame: Start's frame pointer
        Word(kStack + 60, 0x501025);          // and the return into Start
        Word(kStack + 80, 0);                 // Start's frame: Entry has none
        Word(kStack + 84, 0x502005);          // and the return into Entry

        start_.InstructionPointer = kFault;
        start_.General[kStackPointerRegister] = kStack;
        start_.General[kFramePointerRegister] = kStack + 56;
    }

    const CallFrameTable* TableAt(CrashAddress address) override {
        return address >= 0x400000 && address < 0x410000 ? &table_ : nullptr;
    }

    void Call(CrashAddress at, CrashAddress target) {
        const auto displacement = static_cast<std::uint32_t>(target - (at + 5));
        memory_.Write(at, {0xE8});
        memory_.WriteWord(at + 1, displacement, 4);
    }
    void Word(CrashAddress at, std::uint32_t value) { memory_.WriteWord(at, value, 4); }

    std::vector<CrashAddress> Unwind() { return UnwindCallChain(memory_, modules_, *this, start_, kTop); }

    FakeProcessMemory memory_;
    FakeModules modules_;
    CallFrameTable table_;
    TFrameRegisters start_;
};

const std::vector<CrashAddress> kWholeChain = {0x401210, 0x401120, 0x401010, 0x501020, 0x502000};

TEST_F(CallChainTest, EachCallInProgressOnceInnermostFirst) {
    EXPECT_EQ(Unwind(), kWholeChain);
    // A throw knows only the instruction, stack and frame pointers: enough here.
    start_.General = {};
    start_.General[kStackPointerRegister] = kStack;
    start_.General[kFramePointerRegister] = kStack + 56;
    EXPECT_EQ(Unwind(), kWholeChain);
}

TEST_F(CallChainTest, EndsWhereTheStackOrTheCodeDoesNotVouchForTheCaller) {
    Word(kStack + 44, 0x401030);  // Middle's return slot: no call ends there
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{0x401210, 0x401120}));
    Word(kStack + 44, 0x401015);

    Word(kStack + 12, 0x601000);  // outside every module
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{0x401210}));
    Word(kStack + 12, 0x401125);

    // Start's frame pointer leads to a call of another procedure.
    Call(0x502000, 0x501800);
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{0x401210, 0x401120, 0x401010, 0x501020}));
    Call(0x502000, 0x501000);

    EXPECT_EQ(UnwindCallChain(memory_, modules_, *this, start_, kStack + 44), (std::vector<CrashAddress>{0x401210, 0x401120}));
}

TEST_F(CallChainTest, ARuleOnAnUnknownRegisterEndsTheChain) {
    FrameTableBuilder builder(0x405000);
    builder.Function(0x401000, 0x40, kFramedProgram);
    builder.Function(0x401200, 0x40, Program({{kCfa, 3, 16}}));  // Inner: CFA = ebx + 16
    table_ = CallFrameTable(builder.Bytes(), 0x405000, kX86);
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{kFault}));
    start_.General[3] = kStack;
    // Middle, now without records, is left through the frame pointer; it
    // leads to Outer's call, and Outer's records show Middle is not Outer.
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{kFault, 0x401120}));
}

TEST_F(CallChainTest, ACallThroughABadPointerIsLeftThroughTheReturnAddressOnTop) {
    // Inner called through a null pointer (call eax) instead of faulting itself.
    memory_.Write(0x40120B, {0xFF, 0xD0});
    start_.InstructionPointer = 0;
    start_.General[kStackPointerRegister] = kStack - 4;
    Word(kStack - 4, 0x40120D);
    std::vector<CrashAddress> expected = {0, 0x40120B};
    expected.insert(expected.end(), kWholeChain.begin() + 1, kWholeChain.end());
    EXPECT_EQ(Unwind(), expected);
    // A word on top that follows no call: nothing can be said.
    Word(kStack - 4, 0x401204);
    EXPECT_TRUE(Unwind().empty());
}

TEST_F(CallChainTest, ALeafWithoutRecordsIsLeftThroughTheDirectCallThatEnteredIt) {
    // Inner calls a library routine at 0x501800 that faults before pushing anything.
    Call(0x401208, 0x501800);
    start_.InstructionPointer = 0x501806;
    start_.General[kStackPointerRegister] = kStack - 4;
    Word(kStack - 4, 0x40120D);
    // Inner's row at the call: sub esp,12 done.
    std::vector<CrashAddress> expected = {0x501806, 0x401208};
    expected.insert(expected.end(), kWholeChain.begin() + 1, kWholeChain.end());
    EXPECT_EQ(Unwind(), expected);
    // Through an indirect call the routine's caller cannot be proved: the
    // frame pointer is followed instead, and leads past Inner and Middle.
    memory_.Write(0x401208, {0x90, 0x90, 0x90, 0xFF, 0xD0});
    EXPECT_EQ(Unwind(), (std::vector<CrashAddress>{0x501806}));
}

}  // namespace
}  // namespace brenvik
