#include "crash/win32/Win32CallChain.h"

#include <map>
#include <memory>

#include "base/FilePath.h"
#include "crash/stack/CallChainUnwind.h"
#include "crash/stack/CallInstruction.h"
#include "crash/stack/ImageSections.h"
#include "crash/stack/ImportThunk.h"
#include "crash/win32/Win32ContextRegisters.h"
#include "crash/win32/Win32ProcessMemory.h"

namespace brenvik {
namespace {

#if !defined(__x86_64__)

const char kFrameSectionName[] = ".eh_frame";
// A stripped image has no string table: its linker cuts the name to eight bytes.
const char kShortFrameSectionName[] = ".eh_fram";

// A long section name, from the string table at the end of the module's file:
// the loader does not map that table.
std::string LongSectionName(const std::string& fileName, std::uint64_t offset) {
    HANDLE file = CreateFileW(WidePath(fileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char name[sizeof kFrameSectionName] = {};
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    const bool ok = SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
                    ReadFile(file, name, sizeof name, &read, nullptr) && read == sizeof name;
    CloseHandle(file);
    return ok ? std::string(name, strnlen(name, sizeof name)) : std::string();
}

// The call-frame tables of the modules met during one unwinding, read from
// each module's loaded .eh_frame section (mingw-w64 writes one into every
// module it builds, and keeps it when the module is stripped).
class Win32FrameTables : public FrameTableSource {
public:
    Win32FrameTables(ModuleLocator& modules) : modules_(modules) {}

    const CallFrameTable* TableAt(CrashAddress address) override {
        const TCrashModuleInfo* module = modules_.ModuleAt(address);
        if (!module) return nullptr;
        auto [entry, added] = tables_.try_emplace(module->Handle);
        if (added) entry->second = Load(*module);
        return entry->second.get();
    }

private:
    std::unique_ptr<CallFrameTable> Load(const TCrashModuleInfo& module) const {
        const auto image = ReadImageSections(memory_, module.Handle);
        if (!image) return nullptr;
        for (const TImageSection& section : image->Sections) {
            if (section.Characteristics & kSectionDiscardable) continue;
            const auto longName = LongNameOffset(section.Name);
            const std::string name =
                longName ? LongSectionName(module.FileName, image->StringTableOffset + *longName) : section.Name;
            if (name != kFrameSectionName && name != kShortFrameSectionName) continue;
            std::vector<std::uint8_t> bytes(section.Size);
            if (!memory_.Read(section.Address, bytes.data(), bytes.size())) return nullptr;
            return std::make_unique<CallFrameTable>(std::move(bytes), section.Address);
        }
        return nullptr;
    }

    ModuleLocator& modules_;
    Win32ProcessMemory memory_;
    std::map<CrashAddress, std::unique_ptr<CallFrameTable>> tables_;
};

std::vector<CrashAddress> UnwindContext(const ProcessMemory& memory, ModuleLocator& modules, const CONTEXT& context,
                                        TContextRegisters known, CrashAddress stackTop) {
    TFrameRegisters start;
    start.InstructionPointer = context.Eip;
    start.General[kStackPointerRegister] = context.Esp;
    start.General[kFramePointerRegister] = context.Ebp;
    if (known == TContextRegisters::All) {
        const DWORD others[] = {context.Eax, context.Ecx, context.Edx, context.Ebx};
        for (std::size_t reg = 0; reg < std::size(others); ++reg) start.General[reg] = others[reg];
        start.General[6] = context.Esi;
        start.General[7] = context.Edi;
    }
    Win32FrameTables tables(modules);
    return UnwindCallChain(memory, modules, tables, start, stackTop);
}

#else

// x86-64 code carries the system's own unwind data: the system unwinds it,
// reading the live stack. Only a leaf, the innermost frame, may lack it.
std::vector<CrashAddress> UnwindContext(const ProcessMemory& memory, ModuleLocator& modules, const CONTEXT& start,
                                        TContextRegisters, CrashAddress stackTop) {
    std::vector<CrashAddress> chain;
    CONTEXT context = start;
    if (!modules.ModuleAt(context.Rip)) return chain;
    chain.push_back(context.Rip);
    while (chain.size() < kMaxChainFrames) {
        const DWORD64 stackPointer = context.Rsp;
        if (!UnwindByUnwindData(context)) {
            CrashAddress returnAddress = 0;
            if (chain.size() > 1 || !ReadPointer(memory, context.Rsp, TCodeArchitecture::X64, returnAddress)) break;
            context.Rip = returnAddress;
            context.Rsp += 8;
        }
        if (context.Rsp <= stackPointer || context.Rsp > stackTop || !modules.ModuleAt(context.Rip)) break;
        const auto call = CallEndingAt(memory, context.Rip, TCodeArchitecture::X64);
        if (!call) break;
        // The caller stands in its call.
        context.Rip = call->Start;
        chain.push_back(context.Rip);
    }
    return chain;
}

#endif

}  // namespace

TCrashStackList BuildCallChain(const ProcessMemory& memory, ModuleLocator& modules, const CONTEXT& context,
                               TContextRegisters known, CrashAddress stackTop) {
    TCrashStackList chain;
    for (CrashAddress address : UnwindContext(memory, modules, context, known, stackTop))
        chain.push_back(DescribeCodeAddress(modules.ModuleAt(address), address));
    return chain;
}

}  // namespace brenvik
