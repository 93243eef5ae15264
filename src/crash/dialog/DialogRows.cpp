/*
 * Turns the crash's stack lists and module list into rows of cell text plus an image index for the
 * dialog's list pages. CallStackRows filters the raw scan by entry kind and drops the program's
 * own export-name entries; CallPageRows lists the call chain first and then appends scan rows
 * whose address text the chain lacks. ModuleRows formats each module, with the version and size
 * cells made by ModuleVersionCell and ModuleSizeCell. Addresses and handles are printed as hex of
 * kAddressDigits digits.
 */
#include "crash/dialog/DialogRows.h"

#include <algorithm>

#include "base/FilePath.h"
#include "base/Text.h"
#include "crash/report/ReportFormat.h"

namespace brenvik {

namespace {

// Only the file-name part is looked at, so a dot in a folder name does not count; the dot is kept
// and ASCII letters are upper-cased: "lib.dll" gives ".DLL", no dot gives "".
std::string UpperExtension(const std::string& fileName) {
    const std::string name = ExtractFileName(fileName);
    const auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

// An entry with no module shows the library image.
int ModuleKindImage(const TCrashModuleInfo* module) {
    if (module == nullptr) return liLibrary;
    if (module->Kind == mkProgram) return liProgram;
    if (module->Kind == mkPackage) return liPackage;
    return liLibrary;
}

// The modules page chooses its image from the file extension, not from the module's kind; anything
// but .EXE, .BPL or .DPL is a library.
int ModuleFileImage(const std::string& fileName) {
    const std::string extension = UpperExtension(fileName);
    if (extension == ".EXE") return liProgram;
    if (extension == ".BPL" || extension == ".DPL") return liPackage;
    return liLibrary;
}

TCallStackRow StackRow(const TCrashDebugInfo& entry) {
    TCallStackRow row;
    // Addresses take the build's pointer width: 8 digits in the shipped program.
    row.Cells = {HexText(entry.Address, kAddressDigits),
                 entry.Module != nullptr ? ShownPath(ExtractFileName(entry.Module->FileName)) : std::string(),
                 entry.UnitName,
                 entry.ClassName,
                 entry.ProcedureName,
                 entry.Line != 0 ? std::to_string(entry.Line) : std::string()};
    // A source-line entry takes the source image whatever its module is.
    row.Image = entry.Kind == dkSourceLine ? liSource : ModuleKindImage(entry.Module);
    return row;
}

}  // namespace

std::vector<TCallStackRow> CallStackRows(const TCrashStackList& stack, const std::string& programFileName) {
    std::vector<TCallStackRow> rows;
    for (const TCrashDebugInfo& entry : stack) {
        // Kinds are kept by range, from dkProcedure through dkSourceLine, so this relies on the
        // order of the kind enumeration.
        if (entry.Kind < dkProcedure || entry.Kind > dkSourceLine) continue;
        // Export-name entries inside the program itself are dropped, comparing file names ASCII
        // case-insensitively.
        if (entry.Kind == dkQualified && entry.Module != nullptr &&
            SameTextAscii(entry.Module->FileName, programFileName))
            continue;
        rows.push_back(StackRow(entry));
    }
    return rows;
}

std::vector<TCallStackRow> CallPageRows(const TCrashStackList& chain, const TCrashStackList& stack,
                                        const std::string& programFileName) {
    // Every frame of the chain is shown, those known only by their module too.
    std::vector<TCallStackRow> rows;
    for (const TCrashDebugInfo& entry : chain) {
        rows.push_back(StackRow(entry));
        rows.back().Image = liChain;
    }
    // Only the first chainRows rows are searched, so scan rows appended below are never matched
    // against one another and scan duplicates are all kept.
    const std::size_t chainRows = rows.size();
    for (TCallStackRow& row : CallStackRows(stack, programFileName)) {
        // Matching is by the address cell's text, so a scan row at a chain address is dropped even
        // when its names differ.
        const auto inChain = std::find_if(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(chainRows),
                                          [&row](const TCallStackRow& c) { return c.Cells[0] == row.Cells[0]; });
        if (inChain != rows.begin() + static_cast<std::ptrdiff_t>(chainRows)) continue;
        row.Secondary = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TModuleRow> ModuleRows(const TCrashModulesList& modules) {
    std::vector<TModuleRow> rows;
    for (const auto& module : modules) {
        TModuleRow row;
        const std::string shown = ShownPath(module->FileName);
        row.Cells = {HexText(module->Handle, kAddressDigits), ExtractFileName(shown), module->Description,
                     ModuleVersionCell(module->Version),      ModuleSizeCell(module->Size),      shown};
        row.Image = ModuleFileImage(module->FileName);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ModuleVersionCell(const std::string& version) {
    const auto first = version.find('.');
    if (first == std::string::npos) return version;
    const auto second = version.find('.', first + 1);
    if (second == std::string::npos) return version;
    return version.substr(0, second + 1) + "x";
}

std::string ModuleSizeCell(std::uint32_t bytes) {
    std::uint32_t kilobytes = bytes / 1024;
    const std::uint32_t rest = bytes % 1024;
    // A remainder over 512 rounds up; exactly 512 rounds to even: 1536 bytes is 1 rest 512, 1 is
    // odd, giving "2 Kb"; 2560 is 2 rest 512, giving "2 Kb"; 1537 gives "2 Kb".
    if (rest > 512 || (rest == 512 && kilobytes % 2 == 1)) ++kilobytes;
    return std::to_string(kilobytes) + " Kb";
}

}  // namespace brenvik
