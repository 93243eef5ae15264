#include "SessionCommands.h"

#include <dbt.h>
#include <shellapi.h>

namespace {

constexpr DWORD kIconBackMs = 5000;

struct TrayWindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchTrayWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<TrayWindowSearch*>(param);
    wchar_t name[32];
    const int n = GetClassNameW(hwnd, name, 32);
    if (ProcessOf(hwnd) != search->pid || std::wstring(name, n > 0 ? n : 0) != L"BrenvikTrayIcon")
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

NOTIFYICONDATAW IconOf(HWND trayWindow)
{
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
    TrayWindowSearch search{ProcessOf(main), nullptr};
    EnumWindows(MatchTrayWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        Fail("Brenvik has no tray icon window");
    NOTIFYICONDATAW data = IconOf(search.found);
    Shell_NotifyIconW(NIM_DELETE, &data);
    PrintLine(IconShown(search.found) ? "icon kept" : "icon gone");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, kAnswerMs,
                        &ignored);
    PrintLine(WaitUntil(kIconBackMs, [&] { return IconShown(search.found); }) ? "icon back" : "icon lost");
}

void DeviceChange(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, kAnswerMs, &ignored))
        Fail("no answer to WM_DEVICECHANGE");
    PrintLine("devices changed");
}
