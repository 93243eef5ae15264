// A console program whose one scenario (its argument) crashes with a known
// set of calls in progress; crash_chain_wine_test.cpp runs each scenario from
// a folder of its own and compares the report's call chain with them. Built
// twice: with frame pointers at -O0 and without them at -O2.
//
// A call in progress is marked at the end of its line: "chain SCENARIO N
// PROCEDURE", N ordering the rows from the innermost outwards (a range
// "1-8" stands for as many rows marked alike). "via" says that one or more
// rows of system libraries (the runtime's qsort, user32's dispatch) come
// before that row; "anyline" accepts the row on any line of its procedure
// (where a stack overflow strikes is not known in advance). Rows past the
// last marked one are not compared.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "crash/intercept/Crashlog.h"

namespace {

brenvik::TCrashlogUnit crashReporting;

volatile int sink = 0;
int* volatile nowhere = nullptr;
const char* volatile noText = nullptr;

__attribute__((noinline)) void Level4() {
    *nowhere = 4;  // chain deep 0 Level4
}
__attribute__((noinline)) void Level3() {
    Level4();  // chain deep 1 Level3
    sink = sink + 1;
}
__attribute__((noinline)) void Level2() {
    Level3();  // chain deep 2 Level2
    sink = sink + 1;
}
__attribute__((noinline)) void Level1() {
    Level2();  // chain deep 3 Level1
    sink = sink + 1;
}

__attribute__((noinline)) int CompareNumbers(const void* a, const void* b) {
    if (*static_cast<const int*>(a) == 3) *nowhere = 1;  // chain qsort 0 CompareNumbers
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}
__attribute__((noinline)) void SortNumbers() {
    int numbers[] = {5, 3, 9, 1};
    std::qsort(numbers, 4, sizeof numbers[0], CompareNumbers);  // chain qsort 1 SortNumbers via
    sink = numbers[0];
}

__attribute__((noinline)) BOOL CALLBACK VisitWindow(HWND, LPARAM) {
    *nowhere = 2;  // chain enumwindows 0 VisitWindow
    return TRUE;
}
__attribute__((noinline)) void VisitWindows() {
    EnumWindows(VisitWindow, 0);  // chain enumwindows 1 VisitWindows via
    sink = sink + 1;
}

__attribute__((noinline)) LRESULT CALLBACK FailingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) *nowhere = 3;  // chain wndproc 0 FailingWindowProc
    return DefWindowProcW(window, message, wParam, lParam);
}
__attribute__((noinline)) void DispatchOne() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FailingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ChainScenarioWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"ChainScenarioWindow", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostMessageW(window, WM_APP, 0, 0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_APP) DispatchMessageW(&message);
    DispatchMessageW(&message);  // chain wndproc 1 DispatchOne via
    sink = sink + 1;
}

__attribute__((noinline)) void WorkerBody() {
    *nowhere = 5;  // chain thread 0 WorkerBody
}
__attribute__((noinline)) DWORD WINAPI Worker(LPVOID) {
    WorkerBody();  // chain thread 1 Worker
    sink = sink + 1;
    return 0;
}
__attribute__((noinline)) void RunWorker() {
    HANDLE thread = CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
}

__attribute__((noinline)) void Thrower(int depth) {
    if (depth > 0) throw std::runtime_error("thrown on purpose");  // chain throw 0 Thrower
    sink = sink + 1;
}
__attribute__((noinline)) void CallsThrower() {
    Thrower(sink + 1);  // chain throw 1 CallsThrower
    sink = sink + 1;
}

// Recursion without end, on purpose: the stack overflows.
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) void Recurse(int depth) {
    volatile char block[512];
    block[depth % 512] = static_cast<char>(depth);  // chain overflow 0 Recurse anyline
    Recurse(depth + 1);  // chain overflow 1-8 Recurse
    sink = sink + block[0];
}

__attribute__((noinline)) void Target(int* where) {
    *where = 6;  // chain indirect 0 Target
}
void (*volatile indirectTarget)(int*) = Target;
__attribute__((noinline)) void CallsIndirectly() {
    indirectTarget(nowhere);  // chain indirect 1 CallsIndirectly
    sink = sink + 1;
}

void (*volatile noProcedure)() = nullptr;
__attribute__((noinline)) void CallsNowhere() {
    noProcedure();  // chain badpointer 1 CallsNowhere via
    sink = sink + 1;
}

__attribute__((noinline)) void MeasuresNothing() {
    sink = static_cast<int>(std::strlen(noText));  // chain runtime 1 MeasuresNothing via
    sink = sink + 1;
}

__attribute__((noinline)) void RunScenario(const std::string& name) {
    if (name == "deep") Level1();  // chain deep 4 RunScenario
    if (name == "qsort") SortNumbers();  // chain qsort 2 RunScenario
    if (name == "enumwindows") VisitWindows();  // chain enumwindows 2 RunScenario
    if (name == "wndproc") DispatchOne();  // chain wndproc 2 RunScenario
    if (name == "thread") RunWorker();
    if (name == "throw") CallsThrower();  // chain throw 2 RunScenario
    if (name == "overflow") Recurse(0);
    if (name == "indirect") CallsIndirectly();  // chain indirect 2 RunScenario
    if (name == "runtime") MeasuresNothing();  // chain runtime 2 RunScenario
    if (name == "badpointer") CallsNowhere();  // chain badpointer 2 RunScenario
    sink = sink + 1;
}

}  // namespace

int main(int argc, char** argv) {
    crashReporting.EndInitialization();
    if (argc > 1) RunScenario(argv[1]);  // chain deep 5 main
    std::puts("no crash");
    return 0;
}
