/*
 * Shows the exception dialog on the calling thread while a driver thread works it, and reads or
 * writes values in the "Coordinates" section of the dialog position file through the profile API,
 * with keys converted from CP1250.
 */
#include "crash_dialog_session.h"

#include <windows.h>

#include <thread>

#include "DialogDriver.h"
#include "base/Cp1250.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/DialogPositionFile.h"
#include "base/Cp1250.h"

namespace brenvik::dialogtest {

TExceptionDialogChoices RunExceptionDialog(const TExceptionDialogInput& input, const std::function<void()>& drive) {
    // The thread captures by reference; the join below keeps input and drive alive for its whole
    // run.
    std::thread driver([&] {
        drive();
        // Anything still open (a re-shown dialog, the message box of a dialog
        // closed before it was painted, a failed step) is closed.
        for (int i = 0; i < 5; ++i) {
            // At most five rounds: a crash dialog first, then, without waiting, a box with an OK
            // button, each closed and awaited before the next search.
            HWND left = dialogdriver::WaitForDialog(L"Error.", IDC_CRASH_OK, 300);
            if (left == nullptr) left = dialogdriver::WaitForDialog(L"Error.", IDOK, 0);
            if (left == nullptr) break;
            PostMessageW(left, WM_CLOSE, 0, 0);
            dialogdriver::WaitForClose(left, 2000);
        }
    });
    const TExceptionDialogChoices choices = ShowExceptionDialog(input);
    driver.join();
    return choices;
}

std::wstring PositionFilePath() { return TDialogPositionFile::Path(); }

std::string ReadPosition(const std::string& key) {
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Coordinates", Wide(key).c_str(), L"", value, 64, PositionFilePath().c_str());
    return std::string(value, value + wcslen(value));  // digits
}

void WritePosition(const std::string& key, int value) {
    const std::wstring path = PositionFilePath();
    // The folder is created first; its result is not checked, so an existing folder is no
    // obstacle.
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    WritePrivateProfileStringW(L"Coordinates", Wide(key).c_str(), std::to_wstring(value).c_str(), path.c_str());
}

std::wstring Wide(const std::string& text) { return WideFromCp1250(text); }

}  // namespace brenvik::dialogtest
