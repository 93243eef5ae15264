#include "SessionCommands.h"

#include <dbt.h>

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

void DeviceChange(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, kAnswerMs, &ignored))
        Fail("no answer to WM_DEVICECHANGE");
    PrintLine("devices changed");
}
