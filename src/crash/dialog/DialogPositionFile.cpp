/*
 * Keeps the details view's geometry and list column widths as integers in a private profile file
 * under the user's local application data. Every read and write builds the path anew through Path,
 * which takes the LOCALAPPDATA environment variable and falls back to the shell folder lookup. All
 * values pass through ReadInt and WriteInt: reads fall back to the caller's default for absent,
 * non-ASCII or unparsable text, and writes create the program's folder first.
 */
#include "crash/dialog/DialogPositionFile.h"

#include <windows.h>
#include <shlobj.h>

#include "base/SystemFunction.h"
#include "base/Text.h"

namespace brenvik {
namespace {

std::wstring LocalApplicationData() {
    wchar_t folder[MAX_PATH * 2] = {};
    // The call returns the length without the terminator on success and the size needed when the
    // buffer is too small, so a length of at least the buffer size means the value did not fit.
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH * 2);
    if (length > 0 && length < MAX_PATH * 2) return std::wstring(folder, length);
    // The shell32 lookup is done once per process and kept in a static; if it is not found, or the
    // call fails, the folder is empty.
    static const auto folderPath =
        FindSystemFunction<decltype(SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
    if (folderPath && SUCCEEDED(folderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return folder;
    return {};
}

// The executable's name without its folder and extension: "Brenvik".
std::wstring ProgramName() {
    wchar_t path[MAX_PATH * 2] = {};
    // GetModuleFileNameW returns the count of characters copied, so a failure gives an empty name.
    std::wstring name(path, GetModuleFileNameW(nullptr, path, MAX_PATH * 2));
    name = name.substr(name.find_last_of(L"\\/") + 1);
    // With no dot, rfind gives npos and the whole name is kept; "C:\App\Tool.exe" gives "Tool".
    return name.substr(0, name.rfind(L'.'));
}

// Each char is widened by its value, which matches only for ASCII.
std::wstring WideKey(const std::string& key) { return std::wstring(key.begin(), key.end()); }  // ASCII keys

}  // namespace

std::wstring TDialogPositionFile::Path() {
    return LocalApplicationData() + L"\\" + ProgramName() + L"\\" + kFileName;
}

int TDialogPositionFile::ReadInt(const std::string& key, int fallback) {
    wchar_t buffer[2048] = {};
    // An absent key yields the empty default, so length is 0 and the fallback is returned.
    const DWORD length =
        GetPrivateProfileStringW(kSection, WideKey(key).c_str(), L"", buffer, 2048, Path().c_str());
    std::string text;
    for (DWORD i = 0; i < length; ++i) {
        if (buffer[i] > 0x7F) return fallback;  // no number
        text.push_back(static_cast<char>(buffer[i]));
    }
    int value = 0;
    // Empty or unparsable text returns the fallback; only ASCII text reaches TryParseInt32.
    if (text.empty() || !TryParseInt32(text, value)) return fallback;
    return value;
}

void TDialogPositionFile::WriteInt(const std::string& key, int value) {
    const std::wstring path = Path();
    // Only the last folder is created; if it already exists the call fails and the write goes
    // ahead.
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    WritePrivateProfileStringW(kSection, WideKey(key).c_str(), std::to_wstring(value).c_str(), path.c_str());
}

TDetailsGeometry TDialogPositionFile::ReadGeometry(const TDialogMetrics& metrics, int bottomBand) {
    TDetailsGeometry geometry;
    geometry.Width = ReadInt("Width", 640);
    geometry.Height = ReadInt("Height", 385);
    // Defaults depend on the values read before: with a screen 1920 wide and width 640, Left
    // defaults to (1920 - 640) / 2 = 640.
    geometry.Left = ReadInt("Left", (metrics.ScreenWidth - geometry.Width) / 2);
    // Screen height 1080, height 385 and band 40 give (1080 - 425) / 2 = 327 by integer division.
    geometry.Top = ReadInt("Top", (metrics.ScreenHeight - (geometry.Height + bottomBand)) / 2);
    // The key is spelled "WindowsState" in both reading and writing, so the two match.
    geometry.WindowState = ReadInt("WindowsState", 1);
    return geometry;
}

void TDialogPositionFile::WriteGeometry(const TDetailsGeometry& geometry) {
    WriteInt("Width", geometry.Width);
    WriteInt("Height", geometry.Height);
    WriteInt("Left", geometry.Left);
    WriteInt("Top", geometry.Top);
    WriteInt("WindowsState", geometry.WindowState);
}

TDialogPositionFile::TColumnWidths TDialogPositionFile::ReadColumns(const std::string& keyPrefix,
                                                                    const TColumnWidths& defaults) {
    TColumnWidths widths{};
    // Keys are the prefix followed by index 0 to 5, each falling back to the default at the same
    // index.
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = ReadInt(keyPrefix + std::to_string(i), defaults[i]);
    return widths;
}

void TDialogPositionFile::WriteColumns(const std::string& keyPrefix, const TColumnWidths& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) WriteInt(keyPrefix + std::to_string(i), widths[i]);
}

}  // namespace brenvik
