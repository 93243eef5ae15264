#include "app/win32/Win32ImportJournal.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace brenvik {
namespace {

constexpr std::size_t kJournalsKept = 100;

class Win32JournalFile final : public JournalFile {
public:
    explicit Win32JournalFile(HANDLE file) : file_(file) {}
    ~Win32JournalFile() override { CloseHandle(file_); }

    // Unbuffered in the process: what WriteFile took is the file system's.
    bool Append(std::string_view text) override {
        DWORD written = 0;
        return WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
               written == text.size();
    }

private:
    HANDLE file_;
};

std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    if (value.empty()) return value;
    value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

// Wide throughout: the profile's path ("C:\Users\Łukasz") need not fit the
// system's ANSI code page.
std::wstring JournalFolder() {
    const std::wstring base = EnvironmentValue(L"LOCALAPPDATA");
    if (base.empty()) return {};
    const std::wstring brenvik = base + L"\\Brenvik";
    CreateDirectoryW(brenvik.c_str(), nullptr);
    const std::wstring imports = brenvik + L"\\Imports";
    CreateDirectoryW(imports.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(imports.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return imports;
}

// Names sort by time: the oldest journals go first.
void KeepNewest(const std::wstring& folder, std::size_t count) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (names.size() <= count) return;
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i + count < names.size(); ++i) DeleteFileW((folder + L"\\" + names[i]).c_str());
}

}  // namespace

std::unique_ptr<JournalFile> CreateImportJournalFile() {
    const std::wstring folder = JournalFolder();
    if (folder.empty()) return nullptr;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%04u-%02u-%02u %02u-%02u-%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    // Two imports within one second get a numbered second name.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::wstring name =
            folder + L"\\" + stamp + (attempt > 1 ? L" (" + std::to_wstring(attempt) + L")" : L"") + L".txt";
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            KeepNewest(folder, kJournalsKept);
            return std::make_unique<Win32JournalFile>(file);
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
    }
    return nullptr;
}

}  // namespace brenvik
