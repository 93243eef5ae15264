#include "crash/win32/Win32ModuleInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "base/FilePath.h"
#include "crash/stack/CrashExports.h"
#include "crash/stack/ModuleSourceIndex.h"
#include "crash/stack/ModuleVersion.h"
#include "crash/win32/Win32CrashModule.h"
#include "crash/win32/Win32CrashModules.h"
#include "crash/win32/Win32ProcessMemory.h"

namespace brenvik {
namespace {

void ReadVersionResource(TCrashModuleInfo& info) {
    DWORD ignored = 0;
    const std::wstring file = WidePath(info.FileName);
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return;
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto* translation = static_cast<const WORD*>(value);
        const std::string path = VersionStringPath(translation[0], translation[1], "FileDescription");
        // The length counts the terminating zero; a lone character is no description.
        if (VerQueryValueA(block.data(), path.c_str(), &value, &length) && length > 1)
            info.Description.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
    }
    if (VerQueryValueA(block.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        info.Version = FileVersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    }
}

std::uint32_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &attributes)) return 0;
    return attributes.nFileSizeLow;
}

// The module's own PE headers as mapped; none when they are unreadable or
// not those of an executable image.
const IMAGE_NT_HEADERS* MappedHeaders(HMODULE module) {
    const Win32ProcessMemory memory;
    const auto base = reinterpret_cast<CrashAddress>(module);
    IMAGE_DOS_HEADER dos{};
    if (!memory.Read(base, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0) return nullptr;
    const CrashAddress at = base + static_cast<CrashAddress>(dos.e_lfanew);
    IMAGE_NT_HEADERS headers{};
    if (!memory.Read(at, &headers, sizeof headers) || headers.Signature != IMAGE_NT_SIGNATURE ||
        headers.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return nullptr;
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(at);
}

// Asked for a forwarded export, the system finds the target module by name
// each time, and loads it when it is not loaded yet: over a system library's
// hundreds of forwarders that costs milliseconds, and a report should load
// nothing. Asking the loaded target itself is a plain name lookup.
class ForwardedExports {
public:
    // The code a forwarding text ("MODULE.Name" or "MODULE.#ordinal") leads
    // to; none where the target is not loaded, as then no code of it runs.
    CrashAddress Resolve(HMODULE module, const std::string& name, std::string_view forward) {
        const std::size_t dot = forward.rfind('.');
        if (dot == std::string_view::npos || dot + 1 == forward.size()) return 0;
        const std::string target(forward.substr(0, dot)), function(forward.substr(dot + 1));
        // A virtual API-set name has no module of its own: only the system resolves it.
        if (IsApiSetName(target)) return reinterpret_cast<CrashAddress>(GetProcAddress(module, name.c_str()));
        const auto [known, added] = targets_.try_emplace(target, nullptr);
        if (added) known->second = GetModuleHandleA(target.c_str());
        if (!known->second) return 0;
        return reinterpret_cast<CrashAddress>(
            function[0] == '#' ? GetProcAddress(known->second, MAKEINTRESOURCEA(std::atoi(function.c_str() + 1)))
                               : GetProcAddress(known->second, function.c_str()));
    }

private:
    static bool IsApiSetName(const std::string& target) {
        return _strnicmp(target.c_str(), "api-", 4) == 0 || _strnicmp(target.c_str(), "ext-", 4) == 0;
    }

    std::map<std::string, HMODULE> targets_;
};

void LoadExports(TCrashModuleInfo& info, HMODULE module, const IMAGE_NT_HEADERS& headers) {
    const Win32ProcessMemory memory;
    const auto base = reinterpret_cast<CrashAddress>(module);
    const IMAGE_DATA_DIRECTORY& entry = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0 || entry.Size < sizeof(IMAGE_EXPORT_DIRECTORY)) return;
    IMAGE_EXPORT_DIRECTORY directory{};
    if (!memory.Read(base + entry.VirtualAddress, &directory, sizeof directory) || directory.Characteristics != 0)
        return;
    const DWORD count = std::min(directory.NumberOfFunctions, directory.NumberOfNames);
    // Names reach their entries through 16-bit ordinals: entries beyond those are never named.
    std::vector<DWORD> names(count), functions(std::min<DWORD>(directory.NumberOfFunctions, 65536));
    std::vector<WORD> ordinals(count);
    if (count == 0 || !memory.Read(base + directory.AddressOfNames, names.data(), count * sizeof(DWORD)) ||
        !memory.Read(base + directory.AddressOfNameOrdinals, ordinals.data(), count * sizeof(WORD)) ||
        !memory.Read(base + directory.AddressOfFunctions, functions.data(), functions.size() * sizeof(DWORD)))
        return;

    // The names lie inside the export directory's range; one readability
    // test covers all of them.
    const CrashAddress directoryStart = base + entry.VirtualAddress, directoryEnd = directoryStart + entry.Size;
    if (!memory.IsReadable(directoryStart, entry.Size)) return;
    auto textAt = [&](CrashAddress at) {
        const char* text = reinterpret_cast<const char*>(at);
        return std::string_view(text, strnlen(text, directoryEnd - at));
    };
    const CrashAddress codeStart = base + headers.OptionalHeader.BaseOfCode;
    const CrashAddress codeEnd = codeStart + headers.OptionalHeader.SizeOfCode;
    const bool codeReadable = memory.IsReadable(codeStart, codeEnd - codeStart);
    ForwardedExports forwards;
    for (DWORD i = 0; i < count; ++i) {
        const CrashAddress nameAt = base + names[i];
        if (nameAt < directoryStart || nameAt >= directoryEnd || ordinals[i] >= functions.size()) continue;
        std::string name(textAt(nameAt));
        // A forwarded export's entry points at its forwarding text inside the
        // directory, so it gives the real code of the module it forwards to.
        const CrashAddress entryAt = functions[ordinals[i]] == 0 ? 0 : base + functions[ordinals[i]];
        const bool forwarded = entryAt >= directoryStart && entryAt < directoryEnd;
        const CrashAddress address = forwarded ? forwards.Resolve(module, name, textAt(entryAt)) : entryAt;
        if (name.empty() || address == 0) continue;
        std::uint32_t size = 1;
        if (codeReadable && address >= codeStart && address < codeEnd)
            size = EstimateProcedureSize(reinterpret_cast<const std::uint8_t*>(address), codeEnd - address);
        info.Functions.push_back({std::move(name), address, size});
    }
    std::stable_sort(info.Functions.begin(), info.Functions.end(),
                     [](const TCrashFunctionInfo& a, const TCrashFunctionInfo& b) { return a.Address < b.Address; });
}

bool HasPackageResources(const std::string& fileName) {
    HMODULE data = LoadLibraryExA(fileName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!data) return false;
    const bool package = FindResourceA(data, "PACKAGEINFO", MAKEINTRESOURCEA(10)) &&
                         FindResourceA(data, "PACKAGEOPTIONS", MAKEINTRESOURCEA(10));
    FreeLibrary(data);
    return package;
}

std::uint8_t KindOf(const IMAGE_NT_HEADERS& headers, const std::string& fileName) {
    if ((headers.FileHeader.Characteristics & IMAGE_FILE_DLL) == 0) return mkProgram;
    return HasPackageResources(fileName) ? mkPackage : mkLibrary;
}

void LoadDataBlock(TCrashModuleInfo& info, HMODULE module) {
    info.Options = std::make_unique<TCrashModuleOptionsEx>(info.FileName, true, ActiveCrashEnvironment());
    TModuleData data;
    if (LoadModuleDataBlock(module, *info.Options, data) == TDataBlockStatus::Absent) return;
    info.DataVersion = data.Version;
    info.BuildTime = data.BuildTime;
    if (data.DebugInfo.Empty()) return;
    info.SourceIndex = std::make_shared<const TModuleSourceIndex>(std::move(data.DebugInfo), info.DataVersion);
}

}  // namespace

std::unique_ptr<TCrashModuleInfo> QuickModuleInfo(HMODULE module) {
    std::string fileName = ModuleFileName(module);
    if (fileName.empty()) return nullptr;
    auto info = std::make_unique<TCrashModuleInfo>();
    info->Handle = reinterpret_cast<CrashAddress>(module);
    info->FileName = std::move(fileName);
    return info;
}

std::unique_ptr<TCrashModuleInfo> LoadModuleInfo(HMODULE module) {
    auto info = QuickModuleInfo(module);
    if (!info) return nullptr;
    ReadVersionResource(*info);
    info->Size = FileSize(info->FileName);
    if (const IMAGE_NT_HEADERS* headers = MappedHeaders(module)) {
        LoadExports(*info, module, *headers);
        info->Kind = KindOf(*headers, info->FileName);
    }
    LoadDataBlock(*info, module);
    return info;
}

}  // namespace brenvik
