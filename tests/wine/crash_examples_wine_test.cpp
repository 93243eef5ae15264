// Programs that take the crash-report facility as any other program would
// (its examples, and a test program linking the facility alone), each run
// from a folder of its own: each crashes as it says and leaves one report
// whose call stack names its source file and the line of its throw.
#include <windows.h>

#include <gtest/gtest.h>
#include <process.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of the program's first throw, from its source.
int ThrowLine(const std::string& sourcePath) {
    std::ifstream source(sourcePath);
    int number = 1;
    for (std::string text; std::getline(source, text); ++number)
        if (text.find("throw ") != std::string::npos && text.find("//") != 0) return number;
    return 0;
}

// The examples are built beside the test program.
std::string BuiltProgram(const std::string& name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1) + name + ".exe";
}

struct ProgramRun {
    int ExitCode;
    std::string Log;
};

// Runs a copy of the built program in a fresh folder of its own, where its
// log lands beside it.
ProgramRun RunInFolderOfItsOwn(const std::string& name, const char* argument) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "crash-example-" + name + std::to_string(GetTickCount());
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string program = folder + "\\" + name + ".exe";
    EXPECT_TRUE(CopyFileA(BuiltProgram(name).c_str(), program.c_str(), FALSE));
    const int exitCode = static_cast<int>(_spawnl(_P_WAIT, program.c_str(), program.c_str(), argument, nullptr));
    return {exitCode, ReadFile(folder + "\\" + name + ".clog")};
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct Example {
    const char* Name;
    const char* Argument;
    int ExitCode;
    const char* SourceFolder = BRENVIK_EXAMPLES_DIR;
};

void PrintTo(const Example& example, std::ostream* out) { *out << example.Name; }

class CrashExample : public testing::TestWithParam<Example> {};

TEST_P(CrashExample, ReportNamesItsOwnFileAndLine) {
    const Example& example = GetParam();
    const ProgramRun run = RunInFolderOfItsOwn(example.Name, example.Argument);
    EXPECT_EQ(run.ExitCode, example.ExitCode);

    const std::string source = std::string(example.Name) + ".cpp";
    const int line = ThrowLine(std::string(example.SourceFolder) + "/" + source);
    ASSERT_GT(line, 0);
    // One report; a stack row "|<module>|<file> |<unit> |<procedure> |<line> |".
    EXPECT_EQ(Count(run.Log, "Crashlog "), 1u) << run.Log;
    const std::regex row("\\|" + std::string(example.Name) + "\\.exe\\|" + std::string(example.Name) +
                         "\\.cpp *\\|[^|\\r\\n]*\\|[^|\\r\\n]*\\|" + std::to_string(line) + " *\\|");
    EXPECT_TRUE(std::regex_search(run.Log, row)) << source << " line " << line << " missing in\n" << run.Log;
}

// Built without its data block, a program is reported on all the same; its
// first report says why its call stack names no source file.
TEST(CrashNoBlock, FirstReportSaysTheProgramCarriesNoBlock) {
    const ProgramRun run = RunInFolderOfItsOwn("crash_no_block_program", nullptr);
    ASSERT_EQ(run.ExitCode, 0) << "5: the facility did not start";
    ASSERT_EQ(Count(run.Log, "Crashlog "), 2u) << run.Log;
    const std::size_t second = run.Log.find("Crashlog ", run.Log.find("Crashlog ") + 1);
    const std::string notice = "Note: this program carries no CLDATA data block";
    EXPECT_LT(run.Log.find(notice), second) << run.Log;
    EXPECT_EQ(Count(run.Log, notice), 1u) << run.Log;
    EXPECT_NE(run.Log.find("failure 2"), std::string::npos) << run.Log;
}

INSTANTIATE_TEST_SUITE_P(Examples, CrashExample,
                         testing::Values(Example{"console_crash", "abc", 1}, Example{"window_crash", "--unattended", 0},
                                         Example{"crash_facility_only_program", nullptr, 1, BRENVIK_TESTS_DIR}),
                         [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.Name); });

}  // namespace
