#include "crash/win32/Win32CrashModule.h"

#include <fstream>
#include <iterator>

namespace brenvik {

namespace {

// False when a character had no ANSI spelling (it became the default character).
bool ToAnsi(const std::wstring& wide, std::string& ansi) {
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
    ansi.assign(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), size,
                        nullptr, &lossy);
    return !lossy;
}

}  // namespace

std::string AnsiPath(const std::wstring& path) {
    std::string ansi;
    if (ToAnsi(path, ansi)) return ansi;
    wchar_t shortPath[MAX_PATH * 2];
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH * 2);
    std::string shortAnsi;
    if (length > 0 && length < MAX_PATH * 2 && ToAnsi(std::wstring(shortPath, length), shortAnsi)) return shortAnsi;
    return ansi;
}

std::string ModuleFileName(HMODULE module) {
    wchar_t name[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameW(module, name, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? AnsiPath(std::wstring(name, length)) : std::string();
}

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

HMODULE CrashFacilityModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&CrashFacilityModule), &module);
    return module;
}

std::string_view FindCldataResource(HMODULE module) {
    HRSRC resource = FindResourceA(module, "CLDATA", MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!resource) return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const char*>(bytes), SizeofResource(module, resource)};
}

TDataBlockStatus LoadModuleDataBlock(HMODULE module, TCrashModuleOptions& options, TModuleData& data) {
    TDataBlockStatus status = ReadResourceDataBlock(FindCldataResource(module), options, data);
    if (status == TDataBlockStatus::Absent) {
        const std::string file = ModuleFileName(module);
        if (!file.empty()) status = ReadAppendedDataBlock(FileBytes(file), options, data);
    }
    if (status == TDataBlockStatus::Absent) return status;
    if (auto published = ReadSharedSection(PublishedOptionsSectionName(GetCurrentProcessId(), module)))
        LoadPublishedOptions(*published, options);
    return status;
}

Win32CrashOptionsEnvironment::Win32CrashOptionsEnvironment()
    : section_(PublishedOptionsSectionName(GetCurrentProcessId(), CrashFacilityModule())) {
    section_.Publish(std::string_view("\0", 1));  // nothing changed yet
}

bool Win32CrashOptionsEnvironment::IsOwnModule(const std::string& moduleFileName) const {
    return !moduleFileName.empty() && GetModuleHandleA(moduleFileName.c_str()) == CrashFacilityModule();
}

}  // namespace brenvik
