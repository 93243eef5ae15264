// Start-up of the real Brenvik.exe under Wine, warm prefix: from creating the
// process to its main window on the screen with the title band's text drawn,
// against minimal_window.exe (the least a window program does to pass the
// same probe), the two started in turns in the same run.
//
// usage: startup_bench [--runs N]     (both programs are taken from beside this one)
// Prints the run times on '#' lines, then "startup_ms <median>",
// "startup_minimal_ms <median>" and "startup_ratio <Brenvik / minimal>".

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Measure.h"
#include "WindowProbe.h"

namespace {

const wchar_t kMainClass[] = L"TFormMain4D643DD6BD8E447C9291EEDF0A10BE65";
// The description label of the title band, in client coordinates: dark once its text is drawn.
constexpr RECT kDescription = {11, 11, 347, 57};
constexpr int kDrawnTextPixels = 200;
constexpr int kBackgroundPixels = (kDescription.right - kDescription.left) * (kDescription.bottom - kDescription.top) / 2;
constexpr DWORD kRunLimitMs = 30000;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "startup_bench: %s\n", why);
    std::exit(1);
}

std::wstring ProgramBesideThis(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchMain(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t name[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->pid && GetClassNameW(hwnd, name, 64) && std::wcscmp(name, kMainClass) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The main window of `pid` once it is visible and its title band is drawn; null until then.
// Text on the band's light background: Xvfb's root is black, so dark pixels
// alone are there before the window has drawn anything.
HWND PaintedMainWindow(DWORD pid) {
    Search search{pid, nullptr};
    EnumWindows(MatchMain, reinterpret_cast<LPARAM>(&search));
    if (!search.found || !IsWindowVisible(search.found)) return nullptr;
    const PixelSummary band = SummarizeClientArea(search.found, kDescription);
    return band.dark >= kDrawnTextPixels && band.light >= kBackgroundPixels ? search.found : nullptr;
}

struct Started {
    PROCESS_INFORMATION process;
    HWND window;
    double milliseconds;
};

Started StartUntilPainted(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        Fail("cannot start the program");
    for (;;) {
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
        if (HWND window = PaintedMainWindow(process.dwProcessId)) return {process, window, ms};
        if (ms > kRunLimitMs) Fail("the main window was not painted in time");
        Sleep(1);
    }
}

void CloseAndWait(const Started& started) {
    PostMessageW(started.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.process.hProcess, kRunLimitMs) != WAIT_OBJECT_0) Fail("the program did not end");
    CloseHandle(started.process.hThread);
    CloseHandle(started.process.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::atoi(argv[2]);
    const std::wstring brenvik = ProgramBesideThis(L"Brenvik.exe");
    const std::wstring minimal = ProgramBesideThis(L"minimal_window.exe");

    // Warms the prefix and the file cache, not counted.
    CloseAndWait(StartUntilPainted(brenvik));
    CloseAndWait(StartUntilPainted(minimal));
    std::vector<double> times, minimalTimes;
    for (int i = 0; i < runs; ++i) {
        for (auto [program, into] : {std::pair{&brenvik, &times}, std::pair{&minimal, &minimalTimes}}) {
            Started started = StartUntilPainted(*program);
            into->push_back(started.milliseconds);
            CloseAndWait(started);
        }
    }
    for (auto [name, values] : {std::pair{"startup_ms", &times}, std::pair{"startup_minimal_ms", &minimalTimes}}) {
        std::printf("# %s, per run:", name);
        for (double value : *values) std::printf(" %.0f", value);
        std::printf("\n");
    }
    std::printf("startup_ms %.0f\nstartup_minimal_ms %.0f\nstartup_ratio %.2f\n", Median(times),
                Median(minimalTimes), Median(times) / Median(minimalTimes));
    std::fflush(stdout);
    return 0;
}
