// Real crashes of crash_chain_program, built with frame pointers at -O0 and
// without them at -O2: each report's call chain must list exactly the calls
// in progress that the program's source marks, innermost first.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The Unit column that every compared row must show: the program's source file name alone, without
// its folder.
const char kUnit[] = "crash_chain_program.cpp";

// One call in progress, as the source marks it.
struct TMarkedCall {
    // The name that the row's Procedure column must equal.
    std::string Procedure;
    // The marker's line in the program's source, counted from 1. It is compared with the row's
    // Line column unless AnyLine is set.
    int Line = 0;
    // Set by "via": before this row, the chain must hold at least one row whose Module is not the
    // program's executable.
    bool AfterSystemRows = false;
    // Set by "anyline": only the Line column goes unchecked for this row.
    bool AnyLine = false;
};

// One row of a report table: Address, Module, Unit, Class, Procedure, Line.
using TRow = std::vector<std::string>;

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so the
// test's later search for the chain's caption fails.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::map<int, TMarkedCall>> ReadMarkedCalls() {
    // The groups are: 1 scenario, 2 first order, 3 optional last order of a range, 4 procedure, 5
    // "via", 6 "anyline". The marker must end its line, apart from trailing blanks. "// chain
    // overflow 1-8 Recurse" yields orders 1 to 8, each naming Recurse at the same line.
    static const std::regex marker(R"(// chain (\w+) (\d+)(?:-(\d+))? (\w+)( via)?( anyline)?\s*$)");
    std::map<std::string, std::map<int, TMarkedCall>> calls;
    std::ifstream source(BRENVIK_CHAIN_SOURCE);
    // Lines are counted from 1 and stepped in the loop's increment, so skipped lines still count.
    int number = 1;
    for (std::string text; std::getline(source, text); ++number) {
        std::smatch match;
        if (!std::regex_search(text, match, marker)) continue;
        const int first = std::stoi(match[2]);
        const int last = match[3].matched ? std::stoi(match[3]) : first;
        // A range fills every order from first to last. A later marker with the same scenario and
        // order replaces the earlier one.
        for (int n = first; n <= last; ++n)
            calls[match[1]][n] = {match[4], number, match[5].matched, match[6].matched};
    }
    return calls;
}

// The rows of the table headed `caption` in a report.
std::vector<TRow> TableRows(const std::string& report, const std::string& caption) {
    std::vector<TRow> rows;
    // The table starts at the caption line, which must be followed by CR LF exactly. A missing
    // caption clamps the start to the end of the report and gives no rows.
    std::istringstream lines(report.substr(std::min(report.find(caption + ":\r\n"), report.size())));
    std::string line;
    // Drops the caption line and the three lines after it before the first row.
    for (int skipped = 0; skipped < 4 && std::getline(lines, line); ++skipped) {
    }
    // Rows run while each line begins with a bar; the first other line, or the end of the report,
    // closes the table.
    while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
        TRow row;
        // Starting past the leading bar, each cell is the text up to the next bar. Text after the
        // last bar, such as the CR that getline leaves, is dropped: "|a  |b |" gives {"a", "b"}.
        std::size_t at = 1;
        for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
            std::string cell = line.substr(at, bar - at);
            // Trims trailing blanks only. A cell of blanks alone becomes empty, since npos + 1
            // wraps to 0.
            cell.erase(cell.find_last_not_of(' ') + 1);
            row.push_back(cell);
        }
        rows.push_back(row);
    }
    return rows;
}

std::string BuiltProgram(const std::string& name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string folder(path);
    // Keeps the folder with its trailing backslash and appends the name and ".exe". With no
    // backslash at all, rfind gives npos, npos + 1 is 0, and the result is the name alone.
    return folder.substr(0, folder.rfind('\\') + 1) + name + ".exe";
}

// Runs the program's scenario in a folder of its own; the report it logged.
std::string RunScenario(const std::string& program, const std::string& scenario) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The tick count keeps folders from earlier runs of the same program and scenario apart.
    const std::string folder = std::string(temp) + "chain-" + program + "-" + scenario + std::to_string(GetTickCount());
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string copy = folder + "\\" + program + ".exe";
    // The copy runs from the new folder, which is also its working directory; the report is read
    // from there.
    EXPECT_TRUE(CopyFileA(BuiltProgram(program).c_str(), copy.c_str(), FALSE));
    std::string command = "\"" + copy + "\" " + scenario;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    // A scenario that has not ended within 60 s is killed and counted as a failure, but any report
    // it left is still read.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        ADD_FAILURE() << command << " did not end";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ReadFile(folder + "\\" + program + ".clog");
}

class CrashChain : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(CrashChain, ListsExactlyTheCallsInProgress) {
    const std::string program = std::get<0>(GetParam());
    const std::string scenario = std::get<1>(GetParam());
    // 64-bit Wine 8 ends a process whose x86-64 stack overflows before any handler runs.
    if (scenario == "overflow" && sizeof(void*) == 8 && GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "64-bit Wine cannot hand a stack overflow to a handler";
    // The inner map orders rows by their number, so iteration goes from the innermost call
    // outwards.
    const std::map<int, TMarkedCall> expected = ReadMarkedCalls()[scenario];
    ASSERT_FALSE(expected.empty()) << scenario;

    const std::string report = RunScenario(program, scenario);
    ASSERT_NE(report.find("Call Chain:"), std::string::npos) << report;
    EXPECT_LT(report.find("Call Chain:"), report.find("Call Stack Information:"));
    const std::vector<TRow> chain = TableRows(report, "Call Chain");
    const std::string module = program + ".exe";

    // Cursor into the chain: each expected call takes the next row, after skipping system rows
    // where the call says "via".
    std::size_t row = 0;
    for (const auto& [order, call] : expected) {
        if (call.AfterSystemRows) {
            // Skips rows of other modules up to the next row of the program's executable; at least
            // one row must be skipped.
            const std::size_t first = row;
            while (row < chain.size() && chain[row][1] != module) ++row;
            EXPECT_GT(row, first) << "no system rows before " << call.Procedure << "\n" << report;
        }
        ASSERT_LT(row, chain.size()) << call.Procedure << " missing\n" << report;
        const TRow& found = chain[row++];
        // Columns by index: 1 is Module, 2 is Unit, 4 is Procedure and 5 is Line.
        EXPECT_EQ(found[1], module) << order << "\n" << report;
        EXPECT_EQ(found[2], kUnit) << order << "\n" << report;
        EXPECT_EQ(found[4], call.Procedure) << order << "\n" << report;
        if (!call.AnyLine) {
            EXPECT_EQ(found[5], std::to_string(call.Line)) << order << "\n" << report;
        }
    }
}

std::string ParamName(const testing::TestParamInfo<CrashChain::ParamType>& info) {
    const std::string program = std::get<0>(info.param);
    // "crash_chain_program_o2" with "qsort" gives "o2_qsort".
    return program.substr(program.rfind('_') + 1) + "_" + std::get<1>(info.param);
}

// Two builds times ten scenarios gives twenty test instances.
INSTANTIATE_TEST_SUITE_P(Scenarios, CrashChain,
                         testing::Combine(testing::Values("crash_chain_program_o0", "crash_chain_program_o2"),
                                          testing::Values("deep", "qsort", "enumwindows", "wndproc", "thread",
                                                          "throw", "overflow", "indirect", "runtime",
                                                          "badpointer")),
                         ParamName);

}  // namespace
