// Functions of system DLLs the program does not import, and the command
// line split without shell32 where it can be.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "base/CommandLineWords.h"
#include "base/Exception.h"
#include "base/SystemFunction.h"

namespace brenvik {
namespace {

TEST(SystemFunctionWine, FoundInTheSystemFolderOrReportedByName) {
    auto split = SystemFunction<decltype(CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW");
    int count = 0;
    LPWSTR* words = split(L"\"C:\\Program Files\\x.exe\" a\\\\\"b c\"", &count);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(words[1], L"a\\b c");
    LocalFree(words);

    EXPECT_EQ(FindSystemFunction<decltype(CommandLineToArgvW)>(L"shell32.dll", "NoSuchFunction"), nullptr);
    EXPECT_EQ(FindSystemFunction<decltype(CommandLineToArgvW)>(L"no-such-library.dll", "CommandLineToArgvW"), nullptr);
    try {
        SystemFunction<decltype(CommandLineToArgvW)>(L"shell32.dll", "NoSuchFunction");
        FAIL() << "a missing function is reported";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message.find("NoSuchFunction"), std::string::npos) << error.Message;
    }
}

// The test program runs with arguments: the shell's splitter decides, word for word.
TEST(SystemFunctionWine, CommandLineWordsAreTheShellsWords) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(CommandLineWords(), std::vector<std::wstring>(words, words + count));
    EXPECT_EQ(SplitProgramWord(GetCommandLineW()).Program, words[0]);
    LocalFree(words);
}

}  // namespace
}  // namespace brenvik
