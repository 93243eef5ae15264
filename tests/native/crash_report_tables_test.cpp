/*
 * Checks that the crash report builders render the call stack and module list as fixed-width pipe
 * tables, the CPU state as a registers block with a side-by-side stack and memory dump, and the
 * whole report from its joined parts. The table tests share a `Sample` of two modules and five
 * frames. `DumpMemory` fills a `FakeMemory` with known stack words and code bytes for the CPU
 * tests. Every expected text uses CRLF line ends, and each column is as wide as its widest cell or
 * its title.
 */
#include <gtest/gtest.h>

#include "crash/report/CrashReport.h"
#include "crash_report_fakes.h"

namespace brenvik {
namespace {

using testing::FakeMemory;
using testing::FakeSystemInfo;

// Builds one module record. Frames in `Sample` hold raw pointers taken with `get()`, so these
// records must outlive the stack list that points into them.
std::unique_ptr<TCrashModuleInfo> Module(CrashAddress handle, std::string file, std::string description,
                                         std::string version, std::uint32_t size) {
    auto module = std::make_unique<TCrashModuleInfo>();
    module->Handle = handle;
    module->FileName = std::move(file);
    module->Description = std::move(description);
    module->Version = std::move(version);
    module->Size = size;
    return module;
}

// Five frames, one of each kind. The expected call stack table has rows only for the source-line,
// procedure and qualified frames: the module-only frame at 00401FFF and the outside frame at
// 00000010 do not appear in it.
struct Sample {
    TCrashModulesList modules;
    TCrashStackList stack;

    Sample() {
        modules.push_back(Module(0x00400000, "C:\\App\\Brenvik.exe", "Brenvik", "1.0.0.3", 123456));
        modules.push_back(Module(0x7C800000, "D:\\kernel32.dll", "", "", 989696));
        // The only frame that fills every column, including the line number 120.
        stack.push_back({dkSourceLine, modules[0].get(), 0x00401A2B, "ImportSession.cpp", "brenvik::ImportSession",
                         "Run", 120});
        stack.push_back({dkModule, modules[0].get(), 0x00401FFF, "", "", "", 0});
        // Outside any module: it has no module pointer and no names.
        stack.push_back({dkOutside, nullptr, 0x00000010, "", "", "", 0});
        stack.push_back({dkProcedure, nullptr, 0x7C801234, "", "", "RaiseException", 0});
        // A qualified frame in the second module, which has no description or version.
        stack.push_back({dkQualified, modules[1].get(), 0x7C802000, "Unit.pas", "", "Proc", 0});
    }
};

constexpr const char* kExpectedStack =
    "Call Stack Information:\r\n"
    "--------------------------------------------------------------------------------------\r\n"
    "|Address |Module      |Unit             |Class                 |Procedure/Method|Line|\r\n"
    "--------------------------------------------------------------------------------------\r\n"
    "|00401A2B|Brenvik.exe |ImportSession.cpp|brenvik::ImportSession|Run             |120 |\r\n"
    "|7C801234|            |                 |                      |RaiseException  |    |\r\n"
    "|7C802000|kernel32.dll|Unit.pas         |                      |Proc            |    |\r\n"
    "--------------------------------------------------------------------------------------";

// Name shows the file name and Path the folder without its trailing backslash, except a drive
// root, which keeps it ("D:\"). Path is 6 wide because "C:\App" is wider than its title, and empty
// descriptions and versions are padded blanks.
constexpr const char* kExpectedModules =
    "Modules Information:\r\n"
    "---------------------------------------------------------\r\n"
    "|Handle  |Name        |Description|Version|Size  |Path  |\r\n"
    "---------------------------------------------------------\r\n"
    "|00400000|Brenvik.exe |Brenvik    |1.0.0.3|123456|C:\\App|\r\n"
    "|7C800000|kernel32.dll|           |       |989696|D:\\   |\r\n"
    "---------------------------------------------------------";

// The combined text is the stack table, a blank line (two CRLFs), then the modules table.
TEST(CrashReportTables, CallStackAndModulesAsFixedWidthTables) {
    const Sample sample;
    const TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    // The last argument is the number of hex digits in an address, which sets the Address column
    // to 8.
    EXPECT_EQ(CallStackText(sample.stack, options, 8), kExpectedStack);
    EXPECT_EQ(ModulesText(sample.modules, options, 8), kExpectedModules);
    EXPECT_EQ(CallStackAndModulesText(sample.stack, sample.modules, options, 8),
              std::string(kExpectedStack) + "\r\n\r\n" + kExpectedModules);
}

// The chain table takes the scan's column widths as its floor. Its "Brenvik.exe" cells are padded
// to 12, the width "kernel32.dll" gives the scan's Module column.
TEST(CrashReportTables, CallChainLeadsInTheScanTablesLayoutAndLeavesTheScanUnchanged) {
    const Sample sample;
    const TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    // Two frames: one named to its line, one known by its module alone.
    const TCrashStackList chain = {sample.stack[0], sample.stack[1]};
    // The module-only frame, left out of the scan table, is shown here with just its address and
    // module name.
    const std::string expectedChain =
        "Call Chain:\r\n"
        "--------------------------------------------------------------------------------------\r\n"
        "|Address |Module      |Unit             |Class                 |Procedure/Method|Line|\r\n"
        "--------------------------------------------------------------------------------------\r\n"
        "|00401A2B|Brenvik.exe |ImportSession.cpp|brenvik::ImportSession|Run             |120 |\r\n"
        "|00401FFF|Brenvik.exe |                 |                      |                |    |\r\n"
        "--------------------------------------------------------------------------------------";
    EXPECT_EQ(CallChainText(chain, sample.stack, options, 8), expectedChain);
    // When a chain is passed, its block comes first, followed by a blank line before the scan and
    // modules tables.
    EXPECT_EQ(CallStackAndModulesText(sample.stack, sample.modules, options, 8, &chain),
              expectedChain + "\r\n\r\n" + kExpectedStack + "\r\n\r\n" + kExpectedModules);

    // A cell wider than the scan's widens the chain's column alone.
    TCrashStackList wide = chain;
    // Only the chain's Procedure/Method column grows. The scan table after it still matches
    // `kExpectedStack`.
    wide[0].ProcedureName = "AProcedureNameWiderThanAnyOther";
    const std::string text = CallChainText(wide, sample.stack, options, 8);
    EXPECT_NE(text.find("|AProcedureNameWiderThanAnyOther|"), std::string::npos);
    EXPECT_EQ(CallStackAndModulesText(sample.stack, sample.modules, options, 8, &wide),
              text + "\r\n\r\n" + kExpectedStack + "\r\n\r\n" + kExpectedModules);
    // No frames: the block is there, empty.
    EXPECT_EQ(CallChainText({}, {}, options, 8).rfind("Call Chain:\r\n", 0), 0u);
}

// With no frames, each column is as wide as its title. The renamed address title "Adr" still takes
// 8 characters, the address digit count.
TEST(CrashReportTables, EmptyListsAndLongTitlesWidenColumns) {
    TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    options.SetText(47, "Adr");
    options.SetText(52, "Line number");
    // Widths 8+6+4+5+16+11 = 50, plus seven bars, give the 57-dash rules, with no rows between the
    // header rule and the closing rule.
    EXPECT_EQ(CallStackText({}, options, 8),
              "Call Stack Information:\r\n"
              "---------------------------------------------------------\r\n"
              "|Adr     |Module|Unit|Class|Procedure/Method|Line number|\r\n"
              "---------------------------------------------------------\r\n"
              "---------------------------------------------------------");
    // The x86-64 build widens the address columns to 16 digits.
    const Sample sample;
    // With 16 digits, handles are zero-padded to 16 and the Handle title is padded to match.
    const std::string wide = ModulesText(sample.modules, options, 16);
    EXPECT_NE(wide.find("\r\n|0000000000400000|Brenvik.exe |"), std::string::npos) << wide;
    EXPECT_NE(wide.find("\r\n|Handle          |Name"), std::string::npos) << wide;
}

// 64 stack bytes holding A0000000 + i and 256 code bytes counting from 0.
FakeMemory DumpMemory(CrashAddress esp, CrashAddress eip, int wordSize) {
    FakeMemory memory;
    std::vector<std::uint8_t> stack;
    for (int i = 0; i < 16; ++i) {
        // Each word is written in little-endian order. With an 8-byte word the upper four bytes
        // are zero, so the dump shows 00000000A000000i.
        const std::uint64_t word = 0xA0000000u + static_cast<std::uint32_t>(i);
        for (int b = 0; b < wordSize; ++b) stack.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    // Regions are keyed by start address: the stack at ESP and the code at EIP.
    memory.regions[esp] = stack;
    std::vector<std::uint8_t> code(256);
    // Code byte i holds value i, so each dump row shows its own offsets in hex and as printable
    // characters.
    for (int i = 0; i < 256; ++i) code[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    memory.regions[eip] = code;
    return memory;
}

TEST(CrashReportCpu, RegistersAndSixteenDumpLines) {
    const TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    // The printed block shows the field order: EAX, EDI, EBX, ESI, ECX, ESP, EDX, EIP, laid out
    // two per line.
    const TCrashRegisters registers{0x1, 0x2, 0x3, 0x4, 0x5, 0x0012FF00, 0x7, 0x00401000};
    const FakeMemory memory = DumpMemory(0x0012FF00, 0x00401000, 4);
    const std::string text = CpuText(registers, memory, options, 8);
    const std::string head =
        "Registers:\r\n"
        "-----------------------------\r\n"
        "EAX: 00000001   EDI: 00000002\r\n"
        "EBX: 00000003   ESI: 00000004\r\n"
        "ECX: 00000005   ESP: 0012FF00\r\n"
        "EDX: 00000007   EIP: 00401000\r\n"
        "\r\n"
        "Stack:               Memory Dump:\r\n"
        "------------------   ---------------------------------------------------------------------------\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string dump = text.substr(head.size());
    // Each row is 98 characters: a 21-character stack cell ("0012FF00: A0000000" plus three
    // spaces), 11 for the code address and its colon, 48 for sixteen hex bytes, 16 characters,
    // then CRLF.
    EXPECT_EQ(dump.substr(0, 98),
              "0012FF00: A0000000   00401000:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................\r\n");
    // The fifth row: the stack advances 4 bytes per row (0012FF00 + 4*4 = 0012FF10, holding
    // A0000004) and the code advances 16 (00401000 + 4*16 = 00401040).
    EXPECT_NE(dump.find("\r\n0012FF10: A0000004   00401040:  40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F "
                        "@ABCDEFGHIJKLMNO\r\n"),
              std::string::npos);
    // Byte 7F is not printable and shows as '.', the same as bytes 00 to 1F in the first rows.
    EXPECT_NE(dump.find("\r\n0012FF1C: A0000007   00401070:  70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F "
                        "pqrstuvwxyz{|}~.\r\n"),
              std::string::npos);
    // Exactly 16 rows: 64 stack bytes read as 4-byte words.
    EXPECT_EQ(dump.size(), 16u * 98u);

    // Stack words are pointer-sized in the x86-64 build.
    const FakeMemory wide = DumpMemory(0x0012FF00, 0x00401000, 8);
    // With 16 digits a row is 37 + 19 + 48 + 16 + 2 = 122 characters, so offset 122 starts the
    // second row. Its stack cell is ESP + 8 holding the zero-extended word A0000001.
    EXPECT_EQ(MemoryDumpText(registers, wide, 16).substr(122, 37),
              "000000000012FF08: 00000000A0000001   ");
}

TEST(CrashReportCpu, NoContextOrUnreadableMemoryLeavesTheDumpEmpty) {
    const TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    const FakeMemory none;
    const std::string unknown = CpuText(std::nullopt, none, options, 8);
    EXPECT_NE(unknown.find("EAX: ????   EDI: ????\r\n"), std::string::npos);
    // The text ends with the dump's header rule: no rows follow it.
    EXPECT_EQ(unknown.substr(unknown.size() - 23), "---------------------\r\n");

    const TCrashRegisters registers{0, 0, 0, 0, 0, 0x0012FF00, 0, 0x00401000};
    // Neither region is readable, so the dump text is empty rather than partial.
    EXPECT_EQ(MemoryDumpText(registers, none, 8), "");
    // Code readable but only 60 of the 64 stack bytes: still nothing.
    FakeMemory partial = DumpMemory(0x0012FF00, 0x00401000, 4);
    // Cut the stack region to 60 bytes, so the 64 bytes the dump reads are no longer all there.
    partial.regions[0x0012FF00].resize(60);
    EXPECT_EQ(MemoryDumpText(registers, partial, 8), "");
    // `CpuText` still prints its registers and header but no dump rows.
    EXPECT_EQ(CpuText(registers, partial, options, 8).find("0012FF00: "), std::string::npos);
}

TEST(CrashReportAssembly, PartsJoinWithTheirSeparators) {
    const Sample sample;
    FakeSystemInfo system;
    const TCrashModuleOptions options("C:\\App\\Brenvik.exe", false);
    TCrashExceptionInfo exception;
    exception.Address = 0x00401A2B;
    exception.ModuleFileName = "C:\\App\\Brenvik.exe";
    exception.ClassName = "brenvik::EConvertError";
    // The tab in the message checks how each output field treats control characters.
    exception.Message = "Bad\tvalue";
    TCrashReportHost host;
    host.AddressDigits = 8;
    const TCrashRegisters registers{0, 0, 0, 0, 0, 0x0012FF00, 0, 0x00401000};
    const FakeMemory memory = DumpMemory(0x0012FF00, 0x00401000, 4);

    const TCrashReportParts parts =
        BuildCrashReport(exception, registers, sample.stack, sample.modules, options, system, memory, host);
    EXPECT_EQ(parts.ReportText,
              parts.HeaderText + "\r\n" + parts.CallStackAndModulesText + "\r\n\r\n" + parts.CpuText);
    EXPECT_EQ(parts.MailText, parts.ReportText);
    // The header's last line, built from the fake system info, is followed by a blank line and
    // then the call stack title.
    EXPECT_NE(parts.ReportText.find("  5.4 Language: Polski\r\n\r\nCall Stack Information:\r\n"), std::string::npos);
    EXPECT_NE(parts.ReportText.find("-\r\n\r\nRegisters:\r\n"), std::string::npos);
    // The error message text keeps the tab and gets a closing period.
    EXPECT_EQ(parts.ErrorMessageText, "Bad\tvalue.");
    EXPECT_EQ(parts.General.Address, "00401A2B");
    // The general fields reduce the module path to its file name and print the address with the
    // host's 8 digits.
    EXPECT_EQ(parts.General.Module, "Brenvik.exe");
    EXPECT_EQ(parts.General.Type, "brenvik::EConvertError");
    // Here the tab becomes a space, unlike in `ErrorMessageText`.
    EXPECT_EQ(parts.General.Message, "Bad value.");
    EXPECT_EQ(parts.ReportText.compare(0, 16, "Crashlog 4.5.4\r\n"), 0);

    // The facility's notice about itself stands between the header and the call stack.
    host.Notice = "Note: no data block.";
    const TCrashReportParts noted =
        BuildCrashReport(exception, registers, sample.stack, sample.modules, options, system, memory, host);
    EXPECT_EQ(noted.ReportText, noted.HeaderText + "\r\nNote: no data block.\r\n\r\n" + noted.CallStackAndModulesText +
                                    "\r\n\r\n" + noted.CpuText);
    EXPECT_EQ(noted.MailText, noted.ReportText);
}

}  // namespace
}  // namespace brenvik
