/*
 * Asks the user, in a modal dialog, for the steps that led to the error when the options call for
 * it, and returns the trimmed answer. ShowRequestDialog checks RequestDialogWanted, then runs the
 * REQUEST template with a TRequestDialog passed through DWLP_USER. The dialog procedure sets texts
 * and fonts on WM_INITDIALOG and keeps the edit's text when the OK id arrives. An empty string
 * comes back when the dialog is not wanted or when nothing but blanks was typed.
 */
#include "crash/dialog/RequestDialog.h"

#include <memory>

#include "base/Cp1250.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/DialogFonts.h"
#include "crash/dialog/FlatCaption.h"

namespace brenvik {

namespace {

struct TRequestDialog {
    const TCrashModuleOptions& Options;
    std::string Answer;
    // Made on WM_INITDIALOG; until then HandleRequest leaves the caption to the system.
    std::unique_ptr<TDialogFonts> Fonts;
};

void SetItem(HWND dialog, int id, const std::string& text, HFONT font) {
    SetDlgItemTextW(dialog, id, WideFromCp1250(text).c_str());
    SetControlFont(dialog, id, font);
}

std::string EditText(HWND edit) {
    // Room for the length plus the terminator; the string is then cut to the characters actually
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return Cp1250FromWide(text);
}

INT_PTR HandleRequest(TRequestDialog& request, HWND dialog, UINT message, WPARAM wParam) {
    if (request.Options.FlatDialogLook() && request.Fonts &&
        HandleFlatCaptionMessage(dialog, message, wParam, request.Fonts->Caption(), request.Options.GetText(59)))
        return TRUE;
    switch (message) {
        case WM_INITDIALOG:
            request.Fonts = std::make_unique<TDialogFonts>();
            // Text 59 is both the window title and the flat caption; 60 is the label and 61 the
            // button.
            SetWindowTextW(dialog, WideFromCp1250(request.Options.GetText(59)).c_str());
            SetItem(dialog, IDC_REQUEST_LABEL, request.Options.GetText(60), request.Fonts->Message());
            SetItem(dialog, IDC_REQUEST_OK, request.Options.GetText(61), request.Fonts->Message());
            SetControlFont(dialog, IDC_REQUEST_EDIT, request.Fonts->Fixed());
            return TRUE;
        case WM_COMMAND:
            // OK, Escape and the close box all arrive here as id 2.
            if (LOWORD(wParam) != IDC_REQUEST_OK) return FALSE;
            request.Answer = TrimRequestText(EditText(GetDlgItem(dialog, IDC_REQUEST_EDIT)));
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK RequestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* request = reinterpret_cast<TRequestDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (request == nullptr) return FALSE;
    try {
        return HandleRequest(*request, dialog, message, wParam);
    } catch (...) {
        // Never let a failure leave the crash dialog through the window system.
        return FALSE;
    }
}

}  // namespace

bool RequestDialogWanted(const TCrashModuleOptions& options, bool interactiveProgram, bool duplicate) {
    // Wanted only when asking is flagged, the program is interactive, the report is no duplicate,
    // and it is either sent or saved to a log file.
    return (options.ReportFlags() & TCrashModuleOptions::kAskReproduceSteps) != 0 && interactiveProgram && !duplicate &&
           (options.SendMode() != TCrashModuleOptions::kSendNone || options.SaveLogFile());
}

std::string TrimRequestText(const std::string& text) {
    // Bytes up to and including the space, control characters among them, are blanks: "\t step 1
    // \r\n" gives "step 1", and all-blank text gives an empty string.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string ShowRequestDialog(const TCrashModuleOptions& options, bool interactiveProgram, bool duplicate,
                              HINSTANCE resourceModule) {
    if (!RequestDialogWanted(options, interactiveProgram, duplicate)) return {};
    TRequestDialog request{options, {}, nullptr};
    // No owner window; the executable supplies the template when no resource module is given.
    DialogBoxParamW(resourceModule != nullptr ? resourceModule : GetModuleHandleW(nullptr), L"REQUEST", nullptr,
                    RequestDialogProc, reinterpret_cast<LPARAM>(&request));
    return request.Answer;
}

}  // namespace brenvik
