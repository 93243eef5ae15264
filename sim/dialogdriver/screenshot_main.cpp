// Shows one crash-report dialog on a real report of this program and saves
// it as a bitmap, for the project's screenshots:
//   crash_dialog_screenshot VIEW OUT.bmp
// VIEW: compact, general, callstack, modules, cpu, request or progress.
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "DialogDriver.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/ExceptionDialog.h"
#include "crash/dialog/RequestDialog.h"
#include "crash/dialog/SendProgress.h"
#include "crash_dialog_report.h"

using namespace brenvik;
namespace drv = brenvik::dialogdriver;

namespace {

constexpr const char* kMessage =
    "Access violation at address 0040A1F2 in module 'Brenvik.exe'. Read of address 00000000.";
// The pause each capture takes before saving, so the dialog's pages and lists have time to paint.
constexpr DWORD kSettleMs = 700;

// A null window returns false at once, without the pause, so a dialog that never appeared leaves
// the caller's result false.
bool Capture(HWND window, const std::wstring& out) {
    if (window == nullptr) return false;
    Sleep(kSettleMs);  // let the pages and lists paint
    return drv::SaveWindowBitmap(window, out);
}

// Maps a view name to the index of its tab on the details page. "compact" and any unknown name
// give -1; wmain accepts -1 only for "compact", and ExceptionDialogShot then leaves the details
// page closed.
int TabOf(const std::string& view) {
    if (view == "general") return 0;
    if (view == "callstack") return 1;
    if (view == "modules") return 2;
    if (view == "cpu") return 3;
    return -1;
}

// ShowExceptionDialog blocks this thread until the dialog is closed. A second thread therefore
// finds the dialog, sets up the view, captures it and presses OK, and join waits for it before the
// result is read.
bool ExceptionDialogShot(const std::string& view, const std::wstring& out) {
    auto options = dialogtest::DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, true);
    auto report = dialogtest::BuildReportHere(*options, kMessage);
    TExceptionDialogInput input(report->Parts, report->Stack, report->Modules.Modules(), *options,
                                report->ProgramFileName);
    input.Chain = &report->Chain;
    input.ErrorCount = 4;  // past the count: the terminate button shows
    bool saved = false;
    std::thread driver([&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        if (dialog == nullptr) return;
        const int tab = TabOf(view);
        if (tab >= 0) {
            drv::Click(dialog, IDC_CRASH_DETAILS);
            drv::SelectTab(dialog, IDC_CRASH_TABS, tab);
        }
        saved = Capture(dialog, out);
        if (tab >= 0) drv::Click(dialog, IDC_CRASH_DETAILS);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    ShowExceptionDialog(input);
    driver.join();
    return saved;
}

// The reproduce-steps flag makes the request dialog appear. The typed text, with its CR LF line
// break, shows as two lines in the edit box in the picture.
bool RequestDialogShot(const std::wstring& out) {
    auto options = dialogtest::DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, false);
    options->SetReportFlags(TCrashModuleOptions::kAskReproduceSteps);
    bool saved = false;
    std::thread driver([&] {
        HWND dialog = drv::WaitForDialog(L"Request", IDC_REQUEST_EDIT);
        if (dialog == nullptr) return;
        drv::TypeText(dialog, IDC_REQUEST_EDIT,
                      L"Chose COM1, pressed Import,\r\nthen closed the window from the tray.");
        saved = Capture(dialog, out);
        drv::Click(dialog, IDC_REQUEST_OK);
    });
    ShowRequestDialog(*options, true, false);
    driver.join();
    return saved;
}

// The progress window does not block, so no driver thread is needed: it is filled in and captured
// on this thread, showing recipient 1 of 2, the options' text number 58 and a progress of 60.
bool ProgressDialogShot(const std::wstring& out) {
    auto options = dialogtest::DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, false);
    TSendProgress progress;
    progress.Start(*options, true);
    progress.SetRecipient(1, 2);
    progress.SetSendStatus(options->GetText(58));
    progress.SetSendProgress(60);
    const bool saved = Capture(progress.Window(), out);
    progress.Close();
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_dialog_screenshot VIEW OUT.bmp\n");
        return 2;
    }
    std::wstring wideView = argv[1];
    // Each wide character is narrowed on its own, so only plain ASCII view names match the names
    // compared below.
    const std::string view(wideView.begin(), wideView.end());
    const std::wstring out = argv[2];
    bool saved = false;
    if (view == "request")
        saved = RequestDialogShot(out);
    else if (view == "progress")
        saved = ProgressDialogShot(out);
    else if (view == "compact" || TabOf(view) >= 0)
        saved = ExceptionDialogShot(view, out);
    else
        std::fprintf(stderr, "unknown view %s\n", view.c_str());
    // The exit code is 0 only for a saved bitmap, 1 for a failed capture or an unknown view, and 2
    // for a wrong argument count.
    return saved ? 0 : 1;
}
