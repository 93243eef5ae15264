// A handled C++ throw and catch, with the crash-report facility and without
// it, in one run. Built twice from this source: handled_throw_bench carries
// the facility (every throw passes its raise-time capture, which copies the
// stack), handled_throw_bare does not. The first measures itself and runs the
// second beside it in turns, so both see the same machine at the same time.
//
// usage: handled_throw_bench [--rounds N]     (default 5 rounds of each)
// Prints the per-round figures on '#' lines, then "<figure> <median>" lines,
// and the time the facility took to start in this small program.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Measure.h"

#ifdef BRENVIK_WITH_CRASH_FACILITY
#include "crash/intercept/Crashlog.h"
#endif

namespace {

constexpr int kThrows = 20000;
constexpr int kDepth = 8;  // frames between the catch and the throw

__attribute__((noinline)) void Raise(int depth, int value) {
    if (depth == 0) throw std::runtime_error("bad value");
    Raise(depth - 1, value + 1);
    asm volatile("" ::: "memory");  // keeps the frames: no tail call
}

// Microseconds per handled throw over kThrows throws.
double MicrosecondsPerThrow() {
    int caught = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kThrows; ++i) {
        try {
            Raise(kDepth, i);
        } catch (const std::exception&) {
            ++caught;
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    if (caught != kThrows) std::exit(3);
    return spent.count() / kThrows;
}

#ifdef BRENVIK_WITH_CRASH_FACILITY
// One round of the program without the facility, from beside this one.
double BareRound() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = self;
    command = L"\"" + command.substr(0, command.find_last_of(L"\\/") + 1) + L"handled_throw_bare.exe\" --round";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) std::exit(4);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        std::exit(4);
    CloseHandle(writeEnd);
    std::string output;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return std::atof(output.c_str());
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef BRENVIK_WITH_CRASH_FACILITY
    const auto startingFacility = std::chrono::steady_clock::now();
    brenvik::TCrashlogUnit crashReporting;
    const std::chrono::duration<double, std::milli> facilityStart = std::chrono::steady_clock::now() - startingFacility;
    crashReporting.EndInitialization();
    int rounds = 5;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::atoi(argv[2]);
    std::vector<double> with, without;
    for (int round = 0; round < rounds; ++round) {
        with.push_back(MicrosecondsPerThrow());
        without.push_back(BareRound());
    }
    std::printf("# with the facility, us per throw:");
    for (double value : with) std::printf(" %.2f", value);
    std::printf("\n# without it:");
    for (double value : without) std::printf(" %.2f", value);
    const double withMedian = Median(with), withoutMedian = Median(without);
    std::printf("\nhandled_throw_us %.2f\nhandled_throw_bare_us %.2f\nhandled_throw_ratio %.2f\n", withMedian,
                withoutMedian, withoutMedian > 0 ? withMedian / withoutMedian : 0.0);
    std::printf("facility_start_ms %.2f\n", facilityStart.count());
    crashReporting.BeginFinalization();
    return 0;
#else
    if (argc != 2 || std::strcmp(argv[1], "--round") != 0) {
        std::fprintf(stderr, "handled_throw_bare: run by handled_throw_bench\n");
        return 2;
    }
    std::printf("%.3f\n", MicrosecondsPerThrow());
    return 0;
#endif
}
