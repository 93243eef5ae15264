// A Polish user on a Western Windows (ANSI code page 1252): the profile is
// C:\Users\Łukasz, a name that code page cannot spell. The crash log beside
// the program and the dialog positions in the profile must still be written,
// under their long names: a volume may have no 8.3 names to fall back on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/FilePath.h"
#include "crash/dialog/DialogPositionFile.h"
#include "crash/report/TLogFile.h"
#include "crash/win32/Win32CrashModule.h"

namespace brenvik {
namespace {

const wchar_t kFolder[] = L"\u0141ukasz";           // "Łukasz"
const wchar_t kProgram[] = L"\u0141\u00f3d\u017a";  // "Łódź": the program's 8.3 name would name another log
const char kChildSwitch[] = "BRENVIK_WESTERN_CHILD";

std::wstring TempFolder() {
    wchar_t path[MAX_PATH] = {};
    return std::wstring(path, GetTempPathW(MAX_PATH, path)) + kFolder;
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH * 2] = {};
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH * 2));
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class CrashWesternPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1252u) << "run with the session's default (Western) locale";
        CreateDirectoryW(TempFolder().c_str(), nullptr);
    }
};

// Run by the test below from a copy of this program inside the Polish folder.
TEST_F(CrashWesternPaths, ChildWritesItsLogBesideItself) {
    if (!GetEnvironmentVariableA(kChildSwitch, nullptr, 0)) GTEST_SKIP() << "run by LogBesideAProgramInAPolishFolder";
    const std::string program = ModuleFileName(nullptr);
    ASSERT_EQ(WidePath(program), OwnPath()) << "the program's own long name, letter for letter";
    TLogFile log(program.substr(0, program.rfind('.')) + ".clog");
    log.Add("Crashlog 4.5.4\r\nReport\r\n", 32);
    log.Save();
}

TEST_F(CrashWesternPaths, LogBesideAProgramInAPolishFolder) {
    const std::wstring copy = TempFolder() + L"\\" + kProgram + L".exe";
    const std::wstring log = TempFolder() + L"\\" + kProgram + L".clog";
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), copy.c_str(), FALSE));
    SetEnvironmentVariableA(kChildSwitch, "1");
    std::wstring command = L"\"" + copy + L"\" --gtest_filter=CrashWesternPaths.ChildWritesItsLogBesideItself";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &child));
    SetEnvironmentVariableA(kChildSwitch, nullptr);
    WaitForSingleObject(child.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(Exists(log));
    DeleteFileW(log.c_str());
    DeleteFileW(copy.c_str());
}

// The report still shows paths in the ANSI code page: as before where it
// spells them, with '?' for a letter it lacks.
TEST_F(CrashWesternPaths, ReportShowsPathsInTheAnsiCodePage) {
    const std::string path = PathFromWide(L"C:\\\u0141ukasz\\caf\u00e9.exe");
    EXPECT_EQ(ShownPath(path), "C:\\?ukasz\\caf\xe9.exe");
    EXPECT_EQ(PathFromAnsi("C:\\caf\xe9.exe"), PathFromWide(L"C:\\caf\u00e9.exe"));
    EXPECT_EQ(WidePath(path), L"C:\\\u0141ukasz\\caf\u00e9.exe");
}

TEST_F(CrashWesternPaths, FilesInAFolderTheCodePageCannotSpell) {
    const std::string file = PathFromWide(TempFolder() + L"\\" + kProgram + L".txt");
    std::FILE* written = OpenPathFile(file, "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("zapis", written);
    std::fclose(written);
    EXPECT_TRUE(Exists(TempFolder() + L"\\" + kProgram + L".txt"));
    EXPECT_EQ(ReadPathFile(file), std::optional<std::string>("zapis"));
    EXPECT_TRUE(RemovePathFile(file));
    EXPECT_FALSE(ReadPathFile(file).has_value());
}

TEST_F(CrashWesternPaths, DialogPositionsLiveInTheUsersProgramFolder) {
    const std::wstring local = TempFolder() + L"\\AppData\\Local";
    CreateDirectoryW((TempFolder() + L"\\AppData").c_str(), nullptr);
    CreateDirectoryW(local.c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());

    TDialogPositionFile::WriteGeometry({.Left = 12, .Top = 34, .Width = 700, .Height = 400, .WindowState = 2});
    const std::wstring stem = OwnPath().substr(OwnPath().find_last_of(L'\\') + 1);
    const std::wstring file = local + L"\\" + stem.substr(0, stem.rfind(L'.')) + L"\\Crashlog.ini";
    EXPECT_TRUE(Exists(file));
    const TDetailsGeometry read = TDialogPositionFile::ReadGeometry(TDialogMetrics{}, 0);
    EXPECT_EQ(read.Width, 700);
    EXPECT_EQ(read.Top, 34);
    EXPECT_EQ(read.WindowState, 2);
    DeleteFileW(file.c_str());
}

// Brenvik runs with the user's rights, unredirected, and as a program written for Windows 7 to 11.
TEST_F(CrashWesternPaths, TheProgramsManifestAsksForNoElevationAndNamesWindows7To11) {
    const std::wstring own = OwnPath();
    const std::wstring brenvik = own.substr(0, own.find_last_of(L'\\')) + L"\\Brenvik.exe";
    HMODULE image = LoadLibraryExW(brenvik.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    HRSRC resource = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(resource, nullptr);
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, resource))),
                               SizeofResource(image, resource));
    FreeLibrary(image);
    EXPECT_NE(manifest.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    for (const char* os : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
        EXPECT_NE(manifest.find(os), std::string::npos) << os;
}

}  // namespace
}  // namespace brenvik
