/*
 * Ends the process with exit code 1, first, when asked, starting a new process with this one's
 * command line and startup information in a new process group, in the given folder or, when that
 * is empty, the current one.
 */
#include "crash/intercept/ProgramEnd.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "base/FilePath.h"

namespace brenvik {

void EndProgram(bool restart, const std::string& startDirectory) {
    if (restart) {
        STARTUPINFOW startup{};
        GetStartupInfoW(&startup);
        // CreateProcessW may write into its command-line argument, so it gets a writable copy of
        // the current command line, terminating null included.
        std::vector<wchar_t> commandLine(GetCommandLineW(), GetCommandLineW() + std::wcslen(GetCommandLineW()) + 1);
        const std::wstring folder = WidePath(startDirectory);
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);
}

}  // namespace brenvik
