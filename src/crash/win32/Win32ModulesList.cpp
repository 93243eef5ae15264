/*
 * Keeps a list of this process's loaded modules, sorted by handle, for turning addresses into
 * modules while a stack is built. Refresh takes the current module handles, drops records of
 * modules no longer loaded and adds a quick record for each new one. ByHandle and ModuleAt
 * complete a quick record with full information the first time it is asked for. BuildCallStack and
 * FindProcedureAddress both work through these lookups.
 */
#include "crash/win32/Win32ModulesList.h"

#include "crash/stack/ModuleSourceIndex.h"

#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include "crash/stack/CallStackScan.h"
#include "crash/win32/Win32CrashModule.h"
#include "crash/win32/Win32ModuleInfo.h"
#include "crash/win32/Win32ProcessMemory.h"

namespace brenvik {
namespace {

using EnumProcessModulesProc = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);

EnumProcessModulesProc FindEnumProcessModules() {
    // Kernel32 carries it from Windows 7 on, so a report loads no library for
    // it; PSAPI's stays the way for older systems, loaded once and kept.
    if (const HMODULE kernel = GetModuleHandleA("KERNEL32.DLL"))
        if (FARPROC found = GetProcAddress(kernel, "K32EnumProcessModules"))
            return reinterpret_cast<EnumProcessModulesProc>(reinterpret_cast<void*>(found));
    const HMODULE psapi = LoadLibraryA("PSAPI.DLL");
    return psapi ? reinterpret_cast<EnumProcessModulesProc>(
                       reinterpret_cast<void*>(GetProcAddress(psapi, "EnumProcessModules")))
                 : nullptr;
}

// Without the function the tool-help snapshot lists the modules.
std::optional<std::vector<HMODULE>> ModulesFromEnumeration() {
    // Looked up once per process; the static keeps the result, null included, so a missing
    // function is not searched for again.
    static const EnumProcessModulesProc enumerate = FindEnumProcessModules();
    if (!enumerate) return std::nullopt;
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    // Modules may load between the two calls: ask until the list fits.
    while (enumerate(GetCurrentProcess(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
        // needed is in bytes: with 256 slots and 300 modules it reports 300 handles' worth, the
        // list grows to 316 slots and the call is repeated; once it fits, the list is cut to
        // exactly the reported count.
        if (needed <= modules.size() * sizeof(HMODULE)) {
            modules.resize(needed / sizeof(HMODULE));
            return modules;
        }
        modules.resize(needed / sizeof(HMODULE) + 16);
    }
    // A failed call gives no list, so LoadedModules falls back to the snapshot.
    return std::nullopt;
}

std::vector<HMODULE> ModulesFromToolHelp() {
    std::vector<HMODULE> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    // A failed snapshot yields an empty list, which makes Refresh drop every record.
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
        modules.push_back(entry.hModule);
    CloseHandle(snapshot);
    return modules;
}

std::vector<HMODULE> LoadedModules() {
    if (auto modules = ModulesFromEnumeration()) return *modules;
    return ModulesFromToolHelp();
}

}  // namespace

Win32ModulesList::Win32ModulesList() {
    // The crash facility's own module is recorded fully from the start.
    if (auto own = LoadModuleInfo(CrashFacilityModule())) Insert(std::move(own));
}

TCrashModuleInfo* Win32ModulesList::Find(CrashAddress handle) {
    for (const auto& record : modules_)
        if (record->Handle == handle) return record.get();
    return nullptr;
}

void Win32ModulesList::Insert(std::unique_ptr<TCrashModuleInfo> record) {
    // upper_bound keeps modules_ ordered by Handle and places a new record after any with an equal
    // handle.
    auto at = std::upper_bound(modules_.begin(), modules_.end(), record->Handle,
                               [](CrashAddress handle, const auto& other) { return handle < other->Handle; });
    modules_.insert(at, std::move(record));
}

void Win32ModulesList::Refresh() {
    std::vector<CrashAddress> loaded;
    for (HMODULE module : LoadedModules()) loaded.push_back(reinterpret_cast<CrashAddress>(module));
    // Sorted so that each kept record is checked with a binary search.
    std::sort(loaded.begin(), loaded.end());
    std::erase_if(modules_, [&](const auto& record) {
        return !std::binary_search(loaded.begin(), loaded.end(), record->Handle);
    });
    // New handles get only a quick record here; ByHandle fills it in when that module is first
    // asked for.
    for (CrashAddress handle : loaded)
        if (!Find(handle))
            if (auto record = QuickModuleInfo(reinterpret_cast<HMODULE>(handle))) Insert(std::move(record));
}

const TCrashModuleInfo* Win32ModulesList::ByHandle(HMODULE module) {
    const auto handle = reinterpret_cast<CrashAddress>(module);
    TCrashModuleInfo* record = Find(handle);
    // A record still marked mkNotExamined holds only quick information and is completed below.
    if (record && record->Kind != mkNotExamined) return record;
    auto full = LoadModuleInfo(module);
    // If full information cannot be read, the quick record, or null when there was none, is
    // returned.
    if (!full) return record;
    if (record) {
        *record = std::move(*full);  // completed in place: entries already pointing at it stay valid
        return record;
    }
    // Taken before Insert moves the owning pointer; the record itself does not move.
    record = full.get();
    Insert(std::move(full));
    return record;
}

const TCrashModuleInfo* Win32ModulesList::ModuleAt(CrashAddress address) {
    HMODULE module = nullptr;
    // Asked for no address at all, the system names the program itself.
    if (address == 0) return nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(address), &module))
        return nullptr;
    return ByHandle(module);
}

TCrashStackList Win32ModulesList::BuildCallStack(std::optional<CrashAddress> firstAddress, CrashAddress stackPointer,
                                                 CrashAddress stackTop) {
    // The stack is walked over this process's memory, with this list resolving addresses to
    // modules.
    return brenvik::BuildCallStack(Win32ProcessMemory(), *this, firstAddress, stackPointer, stackTop);
}

std::optional<CrashAddress> Win32ModulesList::FindProcedureAddress(const std::string& qualifiedName) {
    const TCrashModuleInfo* own = ByHandle(CrashFacilityModule());
    if (!own || !own->SourceIndex) return std::nullopt;
    const std::optional<std::uint32_t> offset = own->SourceIndex->ProcedureOffset(qualifiedName);
    if (!offset) return std::nullopt;
    // The result is the facility module's handle plus 4096 plus the index's offset; nothing when
    // that module, its index or the name is missing.
    return own->Handle + 4096 + *offset;
}

}  // namespace brenvik
