#include "crash/watchdog/TFreezeThread.h"

#include <algorithm>

#include "crash/watchdog/MainWindowSearch.h"
#include "crash/win32/Win32CrashModules.h"

namespace brenvik {

namespace {

constexpr DWORD kProbeTimeout = 50;
constexpr DWORD kSearchInterval = 50;
// A responsive program is probed about every 250-300 ms.
constexpr DWORD kResponsivePause = 5 * 50;
// How long a stopped watchdog is given to end once its work is over.
constexpr DWORD kEndingGrace = 200;

// The i686 build reads Eip/Esp, the x86-64 one Rip/Rsp.
CrashAddress InstructionPointer(const CONTEXT& context) {
#if defined(__x86_64__)
    return context.Rip;
#else
    return context.Eip;
#endif
}

CrashAddress StackPointer(const CONTEXT& context) {
#if defined(__x86_64__)
    return context.Rsp;
#else
    return context.Esp;
#endif
}

// Holds the thread just long enough to take its registers and a copy of its
// stack. Nothing between suspending and resuming may allocate or take a
// lock: the held thread may own the very lock (the heap's, the loader's).
bool CaptureFrozenThread(HANDLE thread, CrashAddress stackTop, CONTEXT& context, TStackSnapshot& stack) {
    stack.Bytes.resize(kMaxStackSnapshot);
    if (SuspendThread(thread) == DWORD(-1)) return false;
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
    const bool captured = GetThreadContext(thread, &context) && InstructionPointer(context) != 0 &&
                          StackPointer(context) != 0;
    std::size_t copied = 0;
    const CrashAddress stackPointer = captured ? StackPointer(context) : 0;
    if (captured && stackPointer < stackTop) {
        const std::size_t size = std::min<std::size_t>(stackTop - stackPointer, kMaxStackSnapshot);
        // A read that fails leaves the report reading the live stack.
        SIZE_T read = 0;
        if (ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(stackPointer), stack.Bytes.data(),
                              size, &read) &&
            read == size)
            copied = size;
    }
    ResumeThread(thread);
    stack.Base = stackPointer;
    stack.Bytes.resize(copied);
    return captured;
}

}  // namespace

TFreezeThread::TFreezeThread(HANDLE mainThread, CrashAddress mainStackTop, TFreezeReportHandler report)
    : mainThread_(mainThread),
      mainStackTop_(mainStackTop),
      report_(std::move(report)),
      terminated_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    handle_ = CreateThread(nullptr, 0, &TFreezeThread::Run, this, CREATE_SUSPENDED, nullptr);
    if (!handle_) {
        CloseHandle(terminated_);
        CloseHandle(finished_);
        throw Exception("Cannot start the freeze watchdog thread.");
    }
    SetThreadPriority(handle_, THREAD_PRIORITY_NORMAL);
    ResumeThread(handle_);
}

TFreezeThread::~TFreezeThread() {
    Terminate();
    WaitForSingleObject(finished_, INFINITE);
    // A library whose loader unloads it holds the loader's lock, which every
    // ending thread takes: there the thread cannot end until the unloading
    // is over. Its work is done by now and what is left of it runs in the
    // system's code, so the library may go.
    WaitForSingleObject(handle_, kEndingGrace);
    CloseHandle(handle_);
    CloseHandle(terminated_);
    CloseHandle(finished_);
}

DWORD WINAPI TFreezeThread::Run(LPVOID parameter) {
    auto* self = static_cast<TFreezeThread*>(parameter);
    // Nothing may leave a thread procedure; a failed report is the
    // pipeline's to record, and the watchdog simply ends.
    DWORD code = 0;
    try {
        self->Execute();
    } catch (...) {
        code = 1;
    }
    SetEvent(self->finished_);  // the object may be gone from here on
    return code;
}

void TFreezeThread::Execute() {
    const TCrashModuleOptions& options = CurrentCrashLogOptions();
    // Widened: FreezeTimeout × 1000 overflows 32 bits for timeouts above
    // about 24 days.
    const std::int64_t limit = std::int64_t{options.FreezeTimeout()} * 1000;
    // A timeout of zero or below switches detection off: such a limit would
    // be reached by the first unanswered probe, or never.
    if (limit <= 0) {
        Pause(INFINITE);
        return;
    }

    HWND window = nullptr;
    while (!(window = FindMainWindow(GetCurrentProcessId())))
        if (!Pause(kSearchInterval)) return;

    while (WaitForFreeze(window, limit))
        if (!Terminated()) ReportFreeze(options.FreezeMessage());
}

bool TFreezeThread::WaitForFreeze(HWND window, std::int64_t limit) const {
    std::int64_t unanswered = 0;
    while (!Terminated()) {
        DWORD_PTR result = 0;
        // A destroyed window counts as answering: closing the program is not a freeze.
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kProbeTimeout, &result) && IsWindow(window)) {
            // A failed probe has waited its whole timeout: a freeze is never reported early.
            unanswered += kProbeTimeout;
            if (unanswered >= limit) return true;
        } else {
            unanswered = 0;
            if (!Pause(kResponsivePause)) return false;
        }
    }
    return false;
}

void TFreezeThread::ReportFreeze(const std::string& message) const {
    CONTEXT context{};
    TStackSnapshot stack;
    if (!CaptureFrozenThread(mainThread_, mainStackTop_, context, stack)) return;
    const EFrozenApplication exception(message);
    report_(TFrozenThreadReport{exception, InstructionPointer(context), context, StackPointer(context), mainStackTop_,
                                stack});
}

}  // namespace brenvik
