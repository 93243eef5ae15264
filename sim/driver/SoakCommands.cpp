/*
 * Drives two soak checks against the main window. ChangeHints moves the real cursor back and forth
 * between the two buttons and, after each move, waits until a hash of the hint panel area changes.
 * PrintUsage prints the process's private bytes and its GDI and USER object counts. It then counts
 * every window of the process by enumerating top-level windows and their children.
 */
#include "SoakCommands.h"

#include <psapi.h>

#include "UiLookup.h"
#include "WindowCommands.h"
#include "WindowProbe.h"

namespace {

constexpr DWORD kHintChangeMs = 5000;

// The centre is in screen coordinates, as SetCursorPos needs: a rectangle from 100 to 180 gives x
// = 140.
POINT ButtonCentre(HWND main, const std::wstring& caption, DWORD timeoutMs)
{
    RECT r{};
    GetWindowRect(WaitForButton(main, caption, timeoutMs), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Shared through the LPARAM by both callbacks: the process to match and a running total.
struct WindowCount {
    DWORD pid;
    int windows;
};

BOOL CALLBACK CountChild(HWND, LPARAM param)
{
    ++reinterpret_cast<WindowCount*>(param)->windows;
    return TRUE;
}

// Skips windows of other processes. For each matching top-level window it adds that window and
// everything EnumChildWindows reports under it.
BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param)
{
    auto* count = reinterpret_cast<WindowCount*>(param);
    if (ProcessOf(hwnd) != count->pid)
        return TRUE;
    ++count->windows;
    EnumChildWindows(hwnd, CountChild, param);
    return TRUE;
}

}  // namespace

void ChangeHints(const Options& opt, int count)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    const RECT area = HintPanelArea(main);
    if (area.bottom <= area.top)
        Fail("the hint panel is hidden");
    // The target program's window, activated by the import, may lie over the buttons.
    SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const POINT over[2] = {ButtonCentre(main, L"&Importuj", opt.timeoutMs),
                           ButtonCentre(main, L"&Zamknij", opt.timeoutMs)};
    // Each move goes to the other button, also when the last run ended on the first.
    POINT cursor{};
    GetCursorPos(&cursor);
    // Starting at 1 when the cursor already rests on the first button sends the first move to the
    // second one. With count 3, i runs 1, 2, 3, which gives buttons 1, 0, 1.
    const int first = cursor.x == over[0].x && cursor.y == over[0].y ? 1 : 0;
    for (int i = first; i < first + count; ++i) {
        const uint64_t before = SummarizeClientArea(main, area).hash;
        SetCursorPos(over[i % 2].x, over[i % 2].y);
        // Each poll calls AnswersMessages on the main window before hashing the panel again.
        if (!WaitUntil(kHintChangeMs, [&] {
                AnswersMessages(main, kAnswerMs);
                return SummarizeClientArea(main, area).hash != before;
            })) {
            // On a timeout, the class of the window at the target point shows what is covering the
            // button.
            wchar_t name[64] = {};
            GetClassNameW(WindowFromPoint(over[i % 2]), name, 64);
            Fail("the hint did not change at change " + std::to_string(i - first + 1) + ", under the mouse: " +
                 ToUtf8(name));
        }
    }
    PrintLine("hints changed " + std::to_string(count));
}

void PrintUsage(const Options& opt)
{
    HWND main = WaitForTopLevel(opt.windowClass, opt.timeoutMs);
    const DWORD pid = ProcessOf(main);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        Fail("cannot open Brenvik's process");
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // The return value is not checked. Because the counters are zero-initialised, a failed call
    // prints private 0.
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    PrintLine("private " + std::to_string(memory.PrivateUsage));
    PrintLine("gdi " + std::to_string(GetGuiResources(process, GR_GDIOBJECTS)));
    PrintLine("user " + std::to_string(GetGuiResources(process, GR_USEROBJECTS)));
    CloseHandle(process);
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    PrintLine("windows " + std::to_string(windows.windows));
}
