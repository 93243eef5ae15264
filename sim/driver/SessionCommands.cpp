/*
 * Plays three messages from Windows to Brenvik's main window, which is found by its class. Every
 * send uses SendMessageTimeoutW with SMTO_ABORTIFHUNG and kAnswerMs, so a hung window makes the
 * send fail instead of blocking the driver. The tray icon is tested by asking the shell to modify
 * it, which succeeds only while the shell still holds it.
 */
#include "SessionCommands.h"

#include <dbt.h>
#include <shellapi.h>

#include "UiLookup.h"

namespace {

constexpr DWORD kIconBackMs = 5000;

NOTIFYICONDATAW IconOf(HWND trayWindow)
{
    // Zero-initialising leaves uID at 0, so the window handle and icon id 0 together name the
    // icon.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = trayWindow;
    return data;
}

// The shell modifies only icons it holds.
bool IconShown(HWND trayWindow)
{
    NOTIFYICONDATAW data = IconOf(trayWindow);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace

void EndSession(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(main));
    if (!process)
        Fail("cannot open Brenvik's process");
    DWORD_PTR mayEnd = 0;
    if (!SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kAnswerMs, &mayEnd))
        Fail("no answer to WM_QUERYENDSESSION");
    PrintLine("query " + Flag(mayEnd != 0));
    DWORD_PTR ignored = 0;
    // wParam tells the window whether the session really ends (true) or the logoff was cancelled
    // (false); the reply is not used.
    SendMessageTimeoutW(main, WM_ENDSESSION, mayEnd != 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kAnswerMs, &ignored);
    if (mayEnd) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, kAnswerMs);
        PrintLine("ended");
    }
    CloseHandle(process);
}

void RestartTaskbar(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    HWND trayWindow = FindProcessWindow(ProcessOf(main), L"BrenvikTrayIcon", false);
    if (!trayWindow)
        Fail("Brenvik has no tray icon window");
    NOTIFYICONDATAW data = IconOf(trayWindow);
    Shell_NotifyIconW(NIM_DELETE, &data);
    PrintLine(IconShown(trayWindow) ? "icon kept" : "icon gone");
    DWORD_PTR ignored = 0;
    // Broadcasts the registered TaskbarCreated message, then polls for up to kIconBackMs for
    // Brenvik to add its icon again.
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, kAnswerMs,
                        &ignored);
    PrintLine(WaitUntil(kIconBackMs, [&] { return IconShown(trayWindow); }) ? "icon back" : "icon lost");
}

void DeviceChange(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, kAnswerMs, &ignored))
        Fail("no answer to WM_DEVICECHANGE");
    PrintLine("devices changed");
}
