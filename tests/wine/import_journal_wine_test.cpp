// The import journal's files under "%LOCALAPPDATA%\Brenvik\Imports", with
// LOCALAPPDATA pointed at a folder of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/win32/Win32ImportJournal.h"

namespace brenvik {
namespace {

// Fixture that gives each test an empty folder under the temp directory and sets LOCALAPPDATA to
// it, so the journal's "Brenvik\Imports" files land there. TearDown removes whatever the tests
// made.
class ImportJournalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The process id in the name keeps two test processes running at once from sharing one
        // folder.
        base_ = std::string(temp) + "brenvik-journal-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(base_.c_str(), nullptr);
        // The tests expect journals under this variable, so it is set before any test body creates
        // one.
        SetEnvironmentVariableA("LOCALAPPDATA", base_.c_str());
    }
    void TearDown() override {
        // The journals go first, because RemoveDirectoryA fails on a folder that is not empty.
        // Only the .txt files that Journals finds are deleted.
        for (const std::string& name : Journals()) DeleteFileA((Folder() + "\\" + name).c_str());
        RemoveDirectoryA(Folder().c_str());
        RemoveDirectoryA((base_ + "\\Brenvik").c_str());
        // In NoJournalWhereTheFolderCannotBeMade, "Brenvik" is a plain file, so only this call
        // removes it. In the other tests it fails and its result is ignored.
        DeleteFileA((base_ + "\\Brenvik").c_str());
        RemoveDirectoryA(base_.c_str());
    }

    std::string Folder() const { return base_ + "\\Brenvik\\Imports"; }
    // Returns the names of the .txt files in the Imports folder, in the order the search yields
    // them. The list is empty when the folder is missing or holds none.
    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA((Folder() + "\\*.txt").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        // A do-while is used because FindFirstFileA has already put the first match in found.
        do names.emplace_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::string base_;
};

TEST_F(ImportJournalFiles, EachImportWritesAFileNamedByItsTimeAndTheNewestHundredAreKept) {
    {
        // The inner scope keeps the journal open while its file is read, which checks that others
        // can read it during an import. It also closes the journal before the old files are added.
        auto journal = CreateImportJournalFile();
        ASSERT_TRUE(journal);
        EXPECT_TRUE(journal->Append("received 1: 5901234123457\r\n"));
        // Readable by others while the import still writes.
        const std::vector<std::string> names = Journals();
        ASSERT_EQ(names.size(), 1u);
        // Binary mode keeps the "\r\n" intact, so the contents compare byte for byte.
        std::ifstream file(Folder() + "\\" + names[0], std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "received 1: 5901234123457\r\n");
        // "2026-12-09 13-55-02.txt": the date and time of the import.
        EXPECT_EQ(names[0].size(), 23u) << names[0];
        // Offsets 4, 7 and 10 are the separators after year, month and day. In "2026-12-09
        // 13-55-02.txt" they give '-', '-' and ' '.
        EXPECT_EQ(names[0].substr(4, 1) + names[0].substr(7, 1) + names[0].substr(10, 1), "-- ");
    }
    // Old journals (their names sort first) make room for new ones.
    for (int i = 0; i < 105; ++i) {
        char name[64];
        // The "%03d" format gives 000 to 104, so these names sort in creation order, and all of
        // them sort ahead of a current timestamp. "...-000" is the very first name in the folder.
        std::snprintf(name, sizeof name, "\\2000-01-01 00-00-%03d.txt", i);
        std::ofstream(Folder() + name) << "old";
    }
    // Creating a journal is what prunes the folder; the returned journal is dropped at once. The
    // test then expects exactly 100 files, with the lowest-sorting name gone.
    ASSERT_TRUE(CreateImportJournalFile());
    const std::vector<std::string> kept = Journals();
    EXPECT_EQ(kept.size(), 100u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "2000-01-01 00-00-000.txt"), 0);
}

TEST_F(ImportJournalFiles, NoJournalWhereTheFolderCannotBeMade) {
    // A file named "Brenvik" occupies the path the Imports folder needs, so creating the journal
    // has to fail.
    std::ofstream(base_ + "\\Brenvik") << "a file where the folder should be";
    EXPECT_FALSE(CreateImportJournalFile());
}

// A profile named with a letter outside the system's ANSI code page 1252
// ("C:\Users\Łukasz"): the journal still lands in its folder, under its name.
TEST(ImportJournalPolishProfile, JournalIsWrittenUnderAProfileOutsideTheAnsiCodePage) {
    // The check only proves something when the profile's letter is missing from the ANSI code
    // page, which the test's comment says holds under 1252.
    ASSERT_EQ(GetACP(), 1252u) << "run in the test session's default (Western) locale";
    wchar_t temp[MAX_PATH] = {};
    // GetTempPathW returns the number of characters it wrote, which builds the wstring without the
    // buffer's trailing zeros.
    const std::wstring base = std::wstring(temp, GetTempPathW(MAX_PATH, temp)) + L"\u0141ukasz " +
                              std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = base + L"\\Brenvik\\Imports";
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    // The wide setter keeps the profile's letter, which an ANSI string in code page 1252 could not
    // hold.
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", base.c_str()));
    {
        auto journal = CreateImportJournalFile();
        ASSERT_TRUE(journal);
        EXPECT_TRUE(journal->Append("received 1: 5901234123457\r\n"));
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // Only the first .txt match is used, since this folder holds just the one journal.
    const std::wstring file = folder + L"\\" + found.cFileName;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    // 27 bytes is the appended line. "received 1: " is 12 bytes, the number is 13 digits and
    // "\r\n" adds 2.
    EXPECT_EQ(data.nFileSizeLow, 27u);

    // This test has no fixture, so it removes the file and the three folders itself, innermost
    // first.
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW((base + L"\\Brenvik").c_str());
    RemoveDirectoryW(base.c_str());
}

}  // namespace
}  // namespace brenvik
