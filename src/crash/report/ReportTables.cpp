/*
 * Renders the call chain, the call stack and the module list as fixed-width text tables of six
 * columns. Each table has a caption, dash rules and a title row taken from the option texts.
 * Column widths are measured from the titles and every row, with the address column at least the
 * address width. The chain's table also widens to match the stack table so the two line up.
 * CallStackAndModulesText joins the blocks, separated by empty lines.
 */
#include "crash/report/ReportTables.h"

#include <algorithm>
#include <array>

#include "base/FilePath.h"

namespace brenvik {

namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

using Widths = std::array<std::size_t, kColumns>;

// Every column as wide as its widest cell or title, the first (address)
// column at least as wide as an address.
Widths ColumnWidths(const Row& titles, const std::vector<Row>& rows, std::size_t addressWidth) {
    Widths widths{};
    widths[0] = addressWidth;
    auto widen = [&widths](const Row& row) {
        for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], row[i].size());
    };
    widen(titles);
    for (const Row& row : rows) widen(row);
    return widths;
}

// A fixed-width text table.
std::string TableBlock(const std::string& caption, const Row& titles, const std::vector<Row>& rows,
                       const Widths& widths) {
    // Each column adds one '|', plus one closing bar, so six columns give the sum of widths plus 7
    // and the dashes run exactly as long as each row.
    std::size_t total = kColumns + 1;
    for (std::size_t width : widths) total += width;
    const std::string dashes(total, '-');
    auto line = [&widths](const Row& row) {
        std::string text = "|";
        for (std::size_t i = 0; i < kColumns; ++i) {
            text += row[i];
            // Widths come from ColumnWidths over these same rows, and CallChainText only widens
            // them, so no cell exceeds its column and the padding count never goes negative.
            text.append(widths[i] - row[i].size(), ' ');
            text += '|';
        }
        return text;
    };

    // The block ends without a trailing line break; callers add the separators between blocks.
    std::string block = caption + ":";
    block.append(kCrLf).append(dashes).append(kCrLf).append(line(titles)).append(kCrLf).append(dashes);
    for (const Row& row : rows) block.append(kCrLf).append(line(row));
    block.append(kCrLf).append(dashes);
    return block;
}

std::string TableBlock(const std::string& caption, const Row& titles, const std::vector<Row>& rows,
                       std::size_t addressWidth) {
    return TableBlock(caption, titles, rows, ColumnWidths(titles, rows, addressWidth));
}

bool ShownInStack(const TCrashDebugInfo& entry) {
    // Entries of any other kind are left out of the scan's table.
    return entry.Kind == dkProcedure || entry.Kind == dkQualified || entry.Kind == dkSourceLine;
}

Row StackTitles(const TCrashModuleOptions& options) {
    return {options.GetText(47), options.GetText(48), options.GetText(49),
            options.GetText(50), options.GetText(51), options.GetText(52)};
}

// The scan shows entries named at least by a procedure; the chain shows
// every frame it vouched for, those known only by their module too.
std::vector<Row> StackRows(const TCrashStackList& stack, int addressDigits, bool everyEntry = false) {
    std::vector<Row> rows;
    for (const TCrashDebugInfo& entry : stack) {
        if (!everyEntry && !ShownInStack(entry)) continue;
        // A missing module leaves the module cell empty, and a line number of zero leaves the line
        // cell empty.
        rows.push_back({HexText(entry.Address, addressDigits),
                        entry.Module ? ShownPath(ExtractFileName(entry.Module->FileName)) : "", entry.UnitName,
                        entry.ClassName, entry.ProcedureName, entry.Line != 0 ? std::to_string(entry.Line) : ""});
    }
    return rows;
}

}  // namespace

std::string CallStackText(const TCrashStackList& stack, const TCrashModuleOptions& options, int addressDigits) {
    return TableBlock(options.GetText(7), StackTitles(options), StackRows(stack, addressDigits),
                      static_cast<std::size_t>(addressDigits));
}

std::string CallChainText(const TCrashStackList& chain, const TCrashStackList& stack,
                          const TCrashModuleOptions& options, int addressDigits) {
    const Row titles = StackTitles(options);
    std::vector<Row> rows = StackRows(chain, addressDigits, true);
    // Its columns are at least those of the scan's table below it, so the
    // two line up wherever the chain's own cells allow.
    Widths widths = ColumnWidths(titles, rows, static_cast<std::size_t>(addressDigits));
    // The scan's widths use the same filter as CallStackText, so they equal the widths of the
    // table printed below.
    const Widths scan = ColumnWidths(titles, StackRows(stack, addressDigits), static_cast<std::size_t>(addressDigits));
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], scan[i]);
    return TableBlock(kCallChainCaption, titles, rows, widths);
}

std::string ModulesText(const TCrashModulesList& modules, const TCrashModuleOptions& options, int addressDigits) {
    const Row titles{options.GetText(62), options.GetText(63), options.GetText(64),
                     options.GetText(65), options.GetText(66), options.GetText(67)};
    std::vector<Row> rows;
    for (const auto& module : modules) {
        // Null entries are skipped, so the table may have fewer rows than the list.
        if (!module) continue;
        const std::string shown = ShownPath(module->FileName);
        // The shown path is split into the file name, in the second column, and the folder, in the
        // last; the size prints in decimal.
        rows.push_back({HexText(module->Handle, addressDigits), ExtractFileName(shown), module->Description,
                        module->Version, std::to_string(module->Size), ExtractFileDir(shown)});
    }
    return TableBlock(options.GetText(9), titles, rows, static_cast<std::size_t>(addressDigits));
}

std::string CallStackAndModulesText(const TCrashStackList& stack, const TCrashModulesList& modules,
                                    const TCrashModuleOptions& options, int addressDigits,
                                    const TCrashStackList* chain) {
    // Without a chain, the text begins directly with the call-stack block.
    std::string text = chain ? CallChainText(*chain, stack, options, addressDigits) + "\r\n\r\n" : std::string();
    return text + CallStackText(stack, options, addressDigits) + "\r\n\r\n" + ModulesText(modules, options, addressDigits);
}

}  // namespace brenvik
