/*
 * Shows the modal exception dialog and turns its checkboxes and buttons into
 * TExceptionDialogChoices. ShowExceptionDialog builds a fresh state and TExceptionDialog for each
 * showing and passes the handler to DialogBoxParamW; ExceptionDialogProc stores it in DWLP_USER at
 * WM_INITDIALOG and forwards each later message to Handle. The dialog switches between a compact
 * view sized to the error message and a resizable details view with tab pages, whose geometry is
 * read from and saved to the position file. A timer checks that the dialog really painted; if it
 * never does, the dialog is ended and a message box shows the error instead. A terminate request
 * that BeforeTerminate refuses opens the dialog again.
 */
#include "crash/dialog/ExceptionDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>

#include "base/Cp1250.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/DialogPositionFile.h"
#include "crash/dialog/ExceptionDialogState.h"
#include "crash/dialog/FlatCaption.h"

namespace brenvik {

namespace {

constexpr UINT_PTR kPaintCheckTimer = 1;
// Forty rechecks at 50 ms give about two seconds after the first tick before the dialog counts as
// never shown.
constexpr int kPaintChecks = 40;
constexpr UINT kPaintRecheckMs = 50;
constexpr int kTabCount = 4;
constexpr const char* kCannotShow = "Cannot show the DialogBox window.";

// Texts are in code page 1250 and are widened before they reach the window.
void SetText(HWND window, const std::string& text) { SetWindowTextW(window, WideFromCp1250(text).c_str()); }
void SetItemText(HWND dialog, int id, const std::string& text) { SetText(GetDlgItem(dialog, id), text); }

// The compact view has a fixed frame and the details view a sizing frame, so their frame metrics
// differ.
TDialogMetrics Metrics(bool sizingFrame) {
    TDialogMetrics metrics;
    metrics.FrameWidth = GetSystemMetrics(sizingFrame ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
    metrics.FrameHeight = GetSystemMetrics(sizingFrame ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
    metrics.SmallCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    metrics.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    metrics.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    return metrics;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// getline drops the LF and this drops a CR before it, so CRLF text splits cleanly; empty text
// gives one empty line, leaving the compact layout a line to measure.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

class TExceptionDialog {
public:
    // Holds a reference to the state, which ShowExceptionDialog keeps alive for the whole
    // DialogBoxParamW call.
    explicit TExceptionDialog(TExceptionDialogState& state) : s_(state) {}

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Initialise(HWND dialog);
    void ApplyView();
    void ShowCompact();
    void ShowDetails();
    void SetFrameStyle();
    void Layout();
    void Remember(bool sized, WPARAM sizeKind);
    void SaveGeometry() const;
    void Paint();
    void CheckPainted();
    void Command(int id, int code);
    // OK or terminate: the dialog ends as one the user saw.
    void Answered();
    void Destroy();
    void SwitchPage();

    TExceptionDialogState& s_;
    HWND dialog_ = nullptr;
    // Counts the rechecks made by CheckPainted; it starts at zero for each showing.
    int paintChecks_ = 0;
};

void TExceptionDialog::Initialise(HWND dialog) {
    dialog_ = dialog;
    const TCrashModuleOptions& options = s_.Input.Options;
    // The send checkbox is hidden when sending is off or when this crash repeats an earlier one.
    s_.SendVisible = options.SendMode() != TCrashModuleOptions::kSendNone && !s_.Input.Duplicate;
    const bool screenshotVisible = s_.SendVisible && options.AttachScreenshot();
    // The band's height follows the screenshot option even when the send row is hidden.
    s_.BottomBand = DialogBottomBand(s_.SendVisible, options.AttachScreenshot());
    ShowWindow(GetDlgItem(dialog, IDC_CRASH_SEND), s_.SendVisible ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_CRASH_SCREENSHOT), screenshotVisible ? SW_SHOW : SW_HIDE);

    SetForegroundWindow(dialog);
    // Each showing starts in the compact view.
    s_.Details = false;

    static constexpr const char* kListBitmaps[] = {"DLL", "BPL", "VCL", "PAS", "CHAIN"};
    // The five bitmaps are loaded by resource name in the order of TDialogListImage, so an image
    // index picks its bitmap.
    for (std::size_t i = 0; i < std::size(kListBitmaps); ++i) s_.ListBitmaps[i] = LoadBitmapA(s_.Module, kListBitmaps[i]);
    s_.Monitor = LoadBitmapA(s_.Module, "MONITOR");
    s_.GreyBrush = CreateSolidBrush(RGB(212, 209, 200));
    s_.WhiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    // Fonts exist from here on; Handle checks s_.Fonts before the flat caption handling because
    // WM_INITDIALOG reaches it before this runs.
    s_.Fonts = std::make_unique<TDialogFonts>();

    SetText(dialog, s_.Text(2));
    SetItemText(dialog, IDC_CRASH_OK, s_.Text(12));
    // Text 13 labels the terminate button when TerminateAction is 0, text 14 otherwise.
    SetItemText(dialog, IDC_CRASH_TERMINATE, s_.Text(options.TerminateAction() == 0 ? 13 : 14));
    SetItemText(dialog, IDC_CRASH_SEND, s_.Text(16));
    SetItemText(dialog, IDC_CRASH_SCREENSHOT, s_.Text(17));
    SetItemText(dialog, IDC_CRASH_COPY, s_.Text(18));
    for (int id : {IDC_CRASH_HEADER, IDC_CRASH_TABS, IDC_CRASH_OK, IDC_CRASH_TERMINATE, IDC_CRASH_DETAILS,
                   IDC_CRASH_SEND, IDC_CRASH_SCREENSHOT, IDC_CRASH_COPY})
        SetControlFont(dialog, id, s_.Fonts->Message());
    CheckDlgButton(dialog, IDC_CRASH_SEND, s_.Choices.SendTicked ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CRASH_SCREENSHOT, s_.Choices.ScreenshotTicked ? BST_CHECKED : BST_UNCHECKED);
    // The screenshot box is enabled whenever sending is configured, whatever the send tick;
    // clicking Send later ties it to Send's tick.
    EnableWindow(GetDlgItem(dialog, IDC_CRASH_SCREENSHOT), options.SendMode() != TCrashModuleOptions::kSendNone);
    CheckDlgButton(dialog, IDC_CRASH_COPY, BST_UNCHECKED);

    HWND tabs = GetDlgItem(dialog, IDC_CRASH_TABS);
    static constexpr int kTabTexts[kTabCount] = {4, 6, 8, 10};
    for (int i = 0; i < kTabCount; ++i) {
        std::wstring caption = WideFromCp1250(s_.Text(kTabTexts[i]));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // A start tab beyond the four pages (a damaged options block) opens the first.
    s_.PageIndex = options.DialogStartTab() < kTabCount ? options.DialogStartTab() : 0;
    SendMessageW(tabs, TCM_SETCURSEL, s_.PageIndex, 0);
    SetFocus(GetDlgItem(dialog, IDC_CRASH_OK));
    // The page for the start tab is created now; SwitchPage replaces it on later tab changes.
    s_.Page = CreateDialogPage(s_, tabs, s_.PageIndex);
    ApplyView();
    // A 1 ms timer starts the paint check as soon as the dialog's message loop runs.
    SetTimer(dialog, kPaintCheckTimer, 1, nullptr);
}

void TExceptionDialog::SetFrameStyle() {
    // Without the flat style the buttons lose BS_FLAT.
    if (!s_.Flat())
        for (int id : {IDC_CRASH_OK, IDC_CRASH_TERMINATE, IDC_CRASH_DETAILS, IDC_CRASH_SEND, IDC_CRASH_SCREENSHOT,
                       IDC_CRASH_COPY}) {
            HWND button = GetDlgItem(dialog_, id);
            SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) & ~LONG_PTR{BS_FLAT});
        }
    // The details view gets a sizing frame and maximise box, and a system menu only when not flat;
    // the compact view has none of the three.
    const LONG_PTR detailsStyle = WS_THICKFRAME | WS_MAXIMIZEBOX | (s_.Flat() ? 0 : WS_SYSMENU);
    LONG_PTR style = GetWindowLongPtrW(dialog_, GWL_STYLE) & ~(WS_THICKFRAME | WS_MAXIMIZEBOX | WS_SYSMENU);
    if (s_.Details) style |= detailsStyle;
    SetWindowLongPtrW(dialog_, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the window recompute its frame after the style change.
    SetWindowPos(dialog_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TExceptionDialog::ApplyView() {
    SetFrameStyle();
    if (s_.Details)
        ShowDetails();
    else
        ShowCompact();
    // Layout runs after the view set its placement so the controls fit the new client area.
    Layout();
    InvalidateRect(dialog_, nullptr, TRUE);
}

void TExceptionDialog::ShowCompact() {
    const std::string& message = s_.Input.Parts.ErrorMessageText;
    SetItemText(dialog_, IDC_CRASH_HEADER, message);
    SetItemText(dialog_, IDC_CRASH_DETAILS, s_.Text(15) + " >>");

    std::vector<std::string> lines = Lines(message);
    lines.push_back(s_.Text(16) + "    " + s_.Text(18));
    HDC dc = GetDC(dialog_);
    HGDIOBJ oldFont = SelectObject(dc, s_.Fonts->Message());
    std::vector<int> widths;
    for (const std::string& line : lines) {
        const std::wstring wide = WideFromCp1250(line);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        widths.push_back(size.cx);
    }
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    SelectObject(dc, oldFont);
    ReleaseDC(dialog_, dc);

    // The window is sized from the widths of the message lines and of a line holding the send and
    // copy texts.
    const TCompactView view = LayoutCompactView(widths, font.tmHeight, Metrics(false), s_.BottomBand);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // While the dialog is being created it stays hidden until it is laid out.
    placement.showCmd = IsWindowVisible(dialog_) ? SW_SHOWNORMAL : SW_HIDE;
    placement.rcNormalPosition = {view.Window.Left, view.Window.Top, view.Window.Right, view.Window.Bottom};
    SetWindowPlacement(dialog_, &placement);
    // The header sits at 48,8, to the right of the monitor picture painted at 8,8.
    MoveWindow(GetDlgItem(dialog_, IDC_CRASH_HEADER), 48, 8, view.HeaderWidth, view.HeaderHeight, TRUE);
    ShowWindow(GetDlgItem(dialog_, IDC_CRASH_TABS), SW_HIDE);
}

void TExceptionDialog::ShowDetails() {
    SetItemText(dialog_, IDC_CRASH_HEADER, s_.Text(3));
    SetItemText(dialog_, IDC_CRASH_DETAILS, "<< " + s_.Text(15));
    const TDialogMetrics metrics = Metrics(true);
    // The stored height excludes the bottom band, which is added back in the placement below.
    const TDetailsGeometry geometry =
        ClampToScreen(TDialogPositionFile::ReadGeometry(metrics, s_.BottomBand), metrics, s_.BottomBand);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = static_cast<UINT>(geometry.WindowState);
    placement.rcNormalPosition = {geometry.Left, geometry.Top, geometry.Left + geometry.Width,
                                  geometry.Top + geometry.Height + s_.BottomBand};
    s_.Remembered.WindowState = geometry.WindowState;
    SetWindowPlacement(dialog_, &placement);
    ShowWindow(GetDlgItem(dialog_, IDC_CRASH_TABS), SW_SHOW);
}

void TExceptionDialog::Layout() {
    RECT client{};
    GetClientRect(dialog_, &client);
    for (const TControlPlace& place : LayoutControls(client.right, client.bottom, s_.BottomBand, s_.Details))
        MoveWindow(GetDlgItem(dialog_, place.Id), place.Bounds.Left, place.Bounds.Top,
                   std::max(place.Bounds.Width(), 0), std::max(place.Bounds.Height(), 0), TRUE);
    const TCrashModuleOptions& options = s_.Input.Options;
    // The terminate button shows only when enabled and the error count exceeds the limit: a limit
    // of 3 shows it from the fourth error.
    const bool terminateButton =
        options.TerminateButtonAfterErrors() && s_.Input.ErrorCount > options.TerminateErrorCount();
    ShowWindow(GetDlgItem(dialog_, IDC_CRASH_TERMINATE), terminateButton ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog_, IDC_CRASH_LINE), SW_HIDE);
    if (s_.Page != nullptr) PlaceDialogPage(s_.Page, GetDlgItem(dialog_, IDC_CRASH_TABS));
}

// Handles WM_SIZE and WM_MOVE; nothing is recorded in the compact view.
void TExceptionDialog::Remember(bool sized, WPARAM sizeKind) {
    if (!s_.Details) return;
    RECT window{};
    GetWindowRect(dialog_, &window);
    if (sized) {
        s_.Remembered.WindowState = sizeKind == SIZE_MAXIMIZED   ? SW_MAXIMIZE
                                    : sizeKind == SIZE_MINIMIZED ? SW_MINIMIZE
                                                                 : SW_SHOWNORMAL;
        // Only a restored size is kept, so maximised or minimised dimensions never replace the
        // normal size.
        if (sizeKind != SIZE_RESTORED) return;
        s_.Remembered.Width = window.right - window.left;
        s_.Remembered.Height = window.bottom - window.top;
        s_.HaveRememberedSize = true;
    } else {
        // A minimised window sits far off screen; that is no place to come back to.
        if (IsZoomed(dialog_) || IsIconic(dialog_)) return;
        s_.Remembered.Left = window.left;
        s_.Remembered.Top = window.top;
    }
}

void TExceptionDialog::SaveGeometry() const {
    // Nothing is written until a restored size has been recorded in the details view.
    if (!s_.HaveRememberedSize) return;
    TDetailsGeometry geometry = s_.Remembered;
    // The window height includes the bottom band; the file holds it without, as ReadGeometry
    // expects.
    geometry.Height -= s_.BottomBand;
    TDialogPositionFile::WriteGeometry(geometry);
}

void TExceptionDialog::Paint() {
    // Any WM_PAINT marks the dialog as shown; CheckPainted and ShowExceptionDialog both test this
    // flag.
    s_.Painted = true;
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(dialog_, &paint);
    if (s_.Monitor != nullptr) {
        BITMAP info{};
        GetObjectW(s_.Monitor, sizeof info, &info);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, s_.Monitor);
        // The bottom-left pixel is the picture's transparent key colour.
        const COLORREF key = GetPixel(source, 0, info.bmHeight - 1);
        TransparentBlt(dc, 8, 8, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, key);
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(dialog_, &paint);
}

void TExceptionDialog::CheckPainted() {
    // The timer is killed first so each tick is handled once; it is rearmed only while rechecks
    // remain.
    KillTimer(dialog_, kPaintCheckTimer);
    if (s_.Painted) return;
    // The first ticks may come before the dialog manager has shown the dialog
    // (it does so when the dialog's queue first runs empty) or before the
    // window system delivered its first paint: paint what is pending, and
    // give the dialog a while more before it counts as never shown.
    if (IsWindowVisible(dialog_)) UpdateWindow(dialog_);
    if (s_.Painted) return;
    if (++paintChecks_ < kPaintChecks) {
        SetTimer(dialog_, kPaintCheckTimer, kPaintRecheckMs, nullptr);
        return;
    }
    // Ending with Painted false makes ShowExceptionDialog fall back to the message box.
    EndDialog(dialog_, 0);
}

void TExceptionDialog::Command(int id, int code) {
    switch (id) {
        case IDC_CRASH_OK:
            Answered();
            break;
        case IDC_CRASH_TERMINATE:
            s_.Choices.TerminateRequested = true;
            Answered();
            break;
        case IDC_CRASH_DETAILS:
            // Leaving the details view saves its geometry before the view changes.
            if (s_.Details) SaveGeometry();
            s_.Details = !s_.Details;
            ApplyView();
            break;
        case IDC_CRASH_SEND:
            // Only clicks tie the screenshot box's enablement to the send tick.
            if (code == BN_CLICKED)
                EnableWindow(GetDlgItem(dialog_, IDC_CRASH_SCREENSHOT), Checked(dialog_, IDC_CRASH_SEND));
            break;
        default:
            break;
    }
}

void TExceptionDialog::Answered() {
    // A dialog that was answered was on the screen, even when its answer
    // came before its first paint: it is not replaced by the message box.
    s_.Painted = true;
    EndDialog(dialog_, 0);
}

void TExceptionDialog::Destroy() {
    KillTimer(dialog_, kPaintCheckTimer);
    // Ticks are read at WM_DESTROY, while the controls still exist, so every way the dialog ends
    // records them.
    s_.Choices.SendTicked = Checked(dialog_, IDC_CRASH_SEND);
    s_.Choices.ScreenshotTicked = Checked(dialog_, IDC_CRASH_SCREENSHOT);
    s_.Choices.CopyTicked = Checked(dialog_, IDC_CRASH_COPY);
    if (s_.Page != nullptr) DestroyWindow(s_.Page);
    s_.Page = nullptr;
    // Closing in the details view saves its geometry as leaving it does.
    if (s_.Details) SaveGeometry();
}

void TExceptionDialog::SwitchPage() {
    HWND tabs = GetDlgItem(dialog_, IDC_CRASH_TABS);
    // Pages are destroyed and recreated on each tab change rather than hidden.
    if (s_.Page != nullptr) DestroyWindow(s_.Page);
    s_.PageIndex = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    s_.Page = CreateDialogPage(s_, tabs, s_.PageIndex);
    if (s_.Page != nullptr) PlaceDialogPage(s_.Page, tabs);
}

INT_PTR TExceptionDialog::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // With the flat style, the caption handling sees messages first once fonts exist.
    if (s_.Flat() && s_.Fonts && HandleFlatCaptionMessage(dialog, message, wParam, s_.Fonts->Caption(), s_.Text(2)))
        return TRUE;
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog);
            return FALSE;  // the focus is on the OK button already
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_TIMER:
            // Other timers are left to the default handling.
            if (wParam != kPaintCheckTimer) return FALSE;
            CheckPainted();
            return TRUE;
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Only selection changes of the tab control are handled.
            if (header->idFrom != IDC_CRASH_TABS || header->code != TCN_SELCHANGE) return FALSE;
            SwitchPage();
            return TRUE;
        }
        case WM_SIZE:
            Remember(true, wParam);
            Layout();
            return TRUE;
        case WM_MOVE:
            Remember(false, 0);
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            if (!s_.Flat()) return FALSE;
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            // In the flat style the dialog and static backgrounds use the grey brush, with black
            // text drawn transparently.
            return reinterpret_cast<INT_PTR>(s_.GreyBrush);
        case WM_DESTROY:
            Destroy();
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK ExceptionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG's lParam carries the handler; messages before it find none and get the default
    // handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* handler = reinterpret_cast<TExceptionDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (handler == nullptr) return FALSE;
    try {
        return handler->Handle(dialog, message, wParam, lParam);
    } catch (...) {
        // A failure inside the crash dialog must not re-enter the facility
        // that is showing it; the message is left to the default handling.
        return FALSE;
    }
}

}  // namespace

// Releases the GDI objects loaded in Initialise, skipping any that failed to load; the fonts go
// with their owning pointer.
TExceptionDialogState::~TExceptionDialogState() {
    for (HBITMAP bitmap : ListBitmaps)
        if (bitmap != nullptr) DeleteObject(bitmap);
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(Monitor), static_cast<HGDIOBJ>(GreyBrush), static_cast<HGDIOBJ>(WhiteBrush)})
        if (object != nullptr) DeleteObject(object);
}

TExceptionDialogChoices ShowExceptionDialog(const TExceptionDialogInput& input) {
    if (input.Trace != nullptr) input.Trace->Trace("ShowDialog");
    HWND previousForeground = GetForegroundWindow();
    MessageBeep(MB_ICONHAND);

    TExceptionDialogChoices choices;
    // The first showing starts with send ticked when sending is configured and the screenshot
    // ticked per the option.
    choices.SendTicked = input.Options.SendMode() != TCrashModuleOptions::kSendNone;
    choices.ScreenshotTicked = input.Options.AttachScreenshot();
    bool painted = false;
    for (;;) {
        // A fresh state each pass, so bitmaps, brushes and fonts are made and released once per
        // showing.
        TExceptionDialogState state(input, choices);
        state.Module = input.ResourceModule != nullptr ? input.ResourceModule : GetModuleHandleW(nullptr);
        TExceptionDialog dialog(state);
        // The template named "DIALOG" comes from the resource module, or from the executable when
        // none is given.
        DialogBoxParamW(state.Module, L"DIALOG", nullptr, ExceptionDialogProc, reinterpret_cast<LPARAM>(&dialog));
        painted = state.Painted;
        if (!painted) {
            const std::wstring text = WideFromCp1250(input.Parts.ErrorMessageText);
            const std::wstring caption = WideFromCp1250(input.Options.GetText(2));
            MessageBoxW(nullptr, text.c_str(), caption.c_str(),
                        MB_ICONHAND | MB_TASKMODAL | MB_TOPMOST | MB_SERVICE_NOTIFICATION);
        }
        // Without a BeforeTerminate hook a terminate request stands unasked.
        if (!choices.TerminateRequested || !input.BeforeTerminate) break;
        bool terminate = true;
        input.BeforeTerminate(kActionBeforeTerminate, terminate);
        if (terminate) break;
        // A refused terminate clears the request and shows the dialog again.
        choices.TerminateRequested = false;
    }
    // The warning reflects only the last showing.
    if (!painted && input.Failures != nullptr) input.Failures->Warning(eeShowError, kCannotShow);
    choices.Shown = painted;
    // The window that was in front before the beep is brought back.
    if (previousForeground != nullptr) SetForegroundWindow(previousForeground);
    return choices;
}

}  // namespace brenvik
