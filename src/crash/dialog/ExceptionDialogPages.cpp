/*
 * Creates and runs the exception dialog's tab pages, one page window at a time inside the tab
 * control. CreateDialogPage allocates a TDialogPage that the page window keeps in DWLP_USER and
 * frees on WM_NCDESTROY. On WM_INITDIALOG each page sets its label and fills its content control:
 * with text on the general and CPU pages, or with rows on the call-stack and module lists. List
 * pages read their column widths from the position file when filled, and on WM_DESTROY they write
 * the widths back and destroy their image list. PlaceDialogPage fits a page and its two controls
 * to the tab control's display area.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "base/Cp1250.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/DialogPositionFile.h"
#include "crash/dialog/DialogRows.h"
#include "crash/dialog/ExceptionDialogState.h"
#include "crash/dialog/SourceJump.h"

namespace brenvik {

namespace {

// Positions in kPages and the index passed to CreateDialogPage; only the call-stack and module
// pages are lists.
enum TPageIndex { piGeneral = 0, piCallStack = 1, piModules = 2, piCpu = 3 };

struct TPageTable {
    const wchar_t* Template;
    int LabelText;
};

// Dialog template name and label text index per page, in TPageIndex order; the label index goes to
// state.Text, so the call-stack page's label is text 7.
constexpr TPageTable kPages[] = {
    {L"TAB_MEMO", 5},
    {L"TAB_LIST", 7},
    {L"TAB_LIST1", 9},
    {L"TAB_MEMO1", 11},
};

// Column setup of a list page: KeyPrefix names its widths in the position file, and the six
// headers take consecutive text indexes starting at FirstHeaderText.
struct TColumnTable {
    const char* KeyPrefix;
    int FirstHeaderText;
    TDialogPositionFile::TColumnWidths Defaults;
    std::array<bool, 6> RightAligned;
};

// Headers are texts 47 to 52; the right-aligned last column (index 5) holds the line number that
// JumpToSource reads.
const TColumnTable kCallStackColumns = {
    "Col", 47, TDialogPositionFile::kCallStackDefaults, {false, false, false, false, false, true}};
// Headers are texts 62 to 67, with columns 3 and 4 right aligned.
const TColumnTable kModuleColumns = {
    "ColMod", 62, TDialogPositionFile::kModuleDefaults, {false, false, false, true, true, false}};

// One tab page: which it is and the image list its list owns.
struct TDialogPage {
    TExceptionDialogState& State;
    int Index;
    // Created by FillList and destroyed by Destroy; stays null on the memo pages.
    HIMAGELIST Images = nullptr;

    // Any index other than the call stack gets the module table, so this is meaningful only when
    // IsList holds.
    const TColumnTable& Columns() const { return Index == piCallStack ? kCallStackColumns : kModuleColumns; }
    bool IsList() const { return Index == piCallStack || Index == piModules; }
};

void SetWide(HWND window, const std::string& text) { SetWindowTextW(window, WideFromCp1250(text).c_str()); }

// Rows of the raw scan below the call chain are drawn in grey.
constexpr LPARAM kSecondaryRow = 1;

// The first cell inserts the row with its image and item data; each later cell is set as a subitem
// of that row.
void AddRow(HWND list, int row, const std::vector<std::string>& cells, int image, LPARAM data = 0) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        std::wstring text = WideFromCp1250(cells[column]);
        LVITEMW item{};
        item.iItem = row;
        item.iSubItem = static_cast<int>(column);
        item.pszText = text.data();
        // Column 0 must come first: the LVM_SETITEMTEXTW calls for later columns need the row it
        // inserts.
        if (column == 0) {
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            item.iImage = image;
            item.lParam = data;
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        } else {
            item.mask = LVIF_TEXT;
            SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// The dialog manager would take Enter for the default button; on a selected
// call-stack row it activates the row, as a double click does.
LRESULT CALLBACK RowsTakeEnter(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    // lParam carries the pending key message; it is zero when the dialog manager only asks for the
    // control's code.
    if (message == WM_GETDLGCODE && lParam != 0) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        const bool enter = (key->message == WM_KEYDOWN && key->wParam == VK_RETURN) ||
                           (key->message == WM_CHAR && key->wParam == L'\r');
        // With no row selected, Enter goes on to the dialog's default button; with one, the list
        // keeps the key and raises LVN_ITEMACTIVATE.
        if (enter && SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0)
            return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTALLKEYS;
    }
    // Removing the subclass on WM_NCDESTROY, under the id it was set with, keeps it from outliving
    // the list.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(list, RowsTakeEnter, id);
    return DefSubclassProc(list, message, wParam, lParam);
}

void FillList(TDialogPage& page, HWND list) {
    TExceptionDialogState& state = page.State;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    // 16 by 16 images with magenta RGB(255, 0, 255) as the transparent colour; null bitmaps are
    // skipped.
    page.Images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    for (HBITMAP bitmap : state.ListBitmaps)
        if (bitmap != nullptr) ImageList_AddMasked(page.Images, bitmap, RGB(255, 0, 255));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(page.Images));

    const TColumnTable& table = page.Columns();
    // Saved widths for this page's key prefix, or the table's defaults; one per column, six in
    // all.
    const auto widths = TDialogPositionFile::ReadColumns(table.KeyPrefix, table.Defaults);
    for (int column = 0; column < 6; ++column) {
        std::wstring header = WideFromCp1250(state.Text(table.FirstHeaderText + column));
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        item.fmt = table.RightAligned[column] ? LVCFMT_RIGHT : LVCFMT_LEFT;
        item.cx = widths[column];
        item.pszText = header.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
    }

    int row = 0;
    if (page.Index == piCallStack) {
        // Subclass id 1, the id RowsTakeEnter later removes it under.
        SetWindowSubclass(list, RowsTakeEnter, 1, 0);
        // A report without a chain lists only the stack's rows.
        const TCrashStackList noChain;
        for (const TCallStackRow& entry : CallPageRows(state.Input.Chain ? *state.Input.Chain : noChain,
                                                       state.Input.Stack, state.Input.ProgramFileName))
            AddRow(list, row++, entry.Cells, entry.Image, entry.Secondary ? kSecondaryRow : 0);
    } else {
        for (const TModuleRow& entry : ModuleRows(state.Input.Modules)) AddRow(list, row++, entry.Cells, entry.Image);
    }
}

// The label gets the message font and the content the fixed font; the general page shows the
// report's header text and the CPU page its CPU text.
void Initialise(TDialogPage& page, HWND window) {
    TExceptionDialogState& state = page.State;
    HWND label = GetDlgItem(window, IDC_PAGE_LABEL);
    SetWide(label, state.Text(kPages[page.Index].LabelText));
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(state.Fonts->Message()), FALSE);
    HWND content = GetDlgItem(window, IDC_PAGE_CONTENT);
    SendMessageW(content, WM_SETFONT, reinterpret_cast<WPARAM>(state.Fonts->Fixed()), FALSE);
    if (page.IsList())
        FillList(page, content);
    else
        SetWide(content, page.Index == piGeneral ? state.Input.Parts.HeaderText : state.Input.Parts.CpuText);
}

// Reads at most 1023 characters of one cell; longer text is cut.
std::wstring CellText(HWND list, int row, int column) {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// A row with a line asks the development environment to show that source line.
void JumpToSource(HWND list) {
    const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0) return;
    // An empty line cell means the row has no source line, so nothing is sent.
    const std::wstring line = CellText(list, row, 5);
    if (line.empty()) return;
    // Column 2's text goes back to code page 1250, and wcstol takes only the leading digits: "42"
    // gives 42, while a non-number gives 0.
    SendSourceJump(Cp1250FromWide(CellText(list, row, 2)),
                   static_cast<std::int32_t>(std::wcstol(line.c_str(), nullptr, 10)));
}

// Asks for per-item notifications at prepaint, then greys only the rows whose item data is
// kSecondaryRow; other rows keep the default colours.
LRESULT DrawSecondaryGrey(NMLVCUSTOMDRAW& draw) {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.lItemlParam == kSecondaryRow)
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
}

// Saves the list's current widths under the page's key prefix so the next showing reuses them.
void Destroy(TDialogPage& page, HWND window) {
    if (!page.IsList()) return;
    HWND list = GetDlgItem(window, IDC_PAGE_CONTENT);
    TDialogPositionFile::TColumnWidths widths{};
    for (int column = 0; column < 6; ++column)
        widths[column] = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
    TDialogPositionFile::WriteColumns(page.Columns().KeyPrefix, widths);
    // The image list is detached before it is destroyed, so the list never holds a freed handle.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (page.Images != nullptr) ImageList_Destroy(page.Images);
    page.Images = nullptr;
}

INT_PTR HandlePage(TDialogPage& page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TExceptionDialogState& state = page.State;
    switch (message) {
        case WM_INITDIALOG:
            Initialise(page, window);
            // FALSE: the page does not ask for the default focus.
            return FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Only the call-stack list's notifications are handled; everything else gets default
            // processing.
            if (page.Index != piCallStack || header->idFrom != IDC_PAGE_CONTENT) return FALSE;
            if (header->code == LVN_ITEMACTIVATE) JumpToSource(header->hwndFrom);
            if (header->code == NM_CUSTOMDRAW) {
                // A dialog procedure returns a notification's result through DWLP_MSGRESULT, not
                // through its return value.
                SetWindowLongPtrW(window, DWLP_MSGRESULT, DrawSecondaryGrey(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
                return TRUE;
            }
            return FALSE;
        }
        case WM_CTLCOLORSTATIC:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_PAGE_CONTENT) {
                // The read-only memo stays black on white whatever the look.
                SetBkMode(reinterpret_cast<HDC>(wParam), OPAQUE);
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
                SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
                return reinterpret_cast<INT_PTR>(state.WhiteBrush);
            }
            // Other static controls, such as the label, take the dialog colours below.
            [[fallthrough]];
        case WM_CTLCOLORDLG:
            // In the flat look the page and its statics are painted on the grey brush with black
            // text; otherwise the system colours stay.
            if (!state.Flat()) return FALSE;
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            return reinterpret_cast<INT_PTR>(state.GreyBrush);
        case WM_DESTROY:
            Destroy(page, window);
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no page and get default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* page = reinterpret_cast<TDialogPage*>(GetWindowLongPtrW(window, DWLP_USER));
    if (page == nullptr) return FALSE;
    INT_PTR result = FALSE;
    try {
        result = HandlePage(*page, window, message, wParam, lParam);
    } catch (...) {
        // Never let a failure leave the crash dialog through the window system.
        result = FALSE;
    }
    // WM_NCDESTROY is the window's last message, so the page is freed only after WM_DESTROY's
    // cleanup has used it.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        delete page;
    }
    return result;
}

}  // namespace

// index must be a TPageIndex value; the page is a child dialog of the tab control, built from its
// template in state.Module.
HWND CreateDialogPage(TExceptionDialogState& state, HWND tabControl, int index) {
    auto* page = new TDialogPage{state, index};
    HWND window =
        CreateDialogParamW(state.Module, kPages[index].Template, tabControl, PageProc, reinterpret_cast<LPARAM>(page));
    // Without a window nothing else will free the page.
    if (window == nullptr) delete page;
    return window;
}

void PlaceDialogPage(HWND page, HWND tabControl) {
    RECT display{};
    GetClientRect(tabControl, &display);
    // FALSE turns the tab control's client rectangle into its display area.
    SendMessageW(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // The page reaches 3 pixels left of and 1 above the display area; a display 400 wide gives a
    // page 403 wide and a label and content 395 wide, with the content 24 pixels shorter than the
    // page. Negative sizes are clamped to zero.
    const int width = display.right - display.left + 3;
    const int height = display.bottom - display.top + 1;
    MoveWindow(page, display.left - 3, display.top - 1, std::max(width, 0), std::max(height, 0), TRUE);
    MoveWindow(GetDlgItem(page, IDC_PAGE_LABEL), display.left, 4, std::max(width - 8, 0), 14, TRUE);
    MoveWindow(GetDlgItem(page, IDC_PAGE_CONTENT), display.left, 20, std::max(width - 8, 0), std::max(height - 24, 0),
               TRUE);
}

}  // namespace brenvik
