// The raise capture over weeks: threads the program never started (the
// system's pool, other modules) raise now and then, and end.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>

#include "crash/intercept/RaiseRecord.h"

namespace brenvik {
namespace {

constexpr DWORD kForeignCode = 0xE06D7363;  // what code of another compiler throws
constexpr int kThreads = 40;
constexpr std::size_t kDeepStack = 192 * 1024;  // copied with each thread's record

std::atomic<int> captured{0};

// The test's own stand-in for the handler that would catch the raise.
LONG CALLBACK ResumeAfterForeignRaise(EXCEPTION_POINTERS* pointers) {
    return pointers->ExceptionRecord->ExceptionCode == kForeignCode ? EXCEPTION_CONTINUE_EXECUTION
                                                                    : EXCEPTION_CONTINUE_SEARCH;
}

__attribute__((noinline)) void RaiseDeepInTheStack() {
    volatile char used[kDeepStack];
    std::memset(const_cast<char*>(used), 1, sizeof used);
    RaiseException(kForeignCode, 0, 0, nullptr);
    used[0] = used[sizeof used - 1];
}

DWORD WINAPI ForeignThread(LPVOID) {
    RaiseDeepInTheStack();
    return 0;
}

// Bytes in use in every heap of the process (Wine counts no private bytes).
SIZE_T HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    SIZE_T used = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return used;
}

void RunForeignThreadsOneByOne(int count) {
    for (int i = 0; i < count; ++i) {
        HANDLE thread = CreateThread(nullptr, 1024 * 1024, ForeignThread, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

TEST(CrashRaiseCapture, RecordsOfEndedForeignThreadsDoNotPileUp) {
    PVOID resume = AddVectoredExceptionHandler(0, ResumeAfterForeignRaise);
    InstallRaiseCapture([](const TRaiseRecord& record) {
        if (record.Code == kForeignCode && record.Stack.Bytes.size() >= kDeepStack) ++captured;
    });
    RunForeignThreadsOneByOne(4);  // the heap settles
    const SIZE_T before = HeapBytesInUse();
    RunForeignThreadsOneByOne(kThreads);
    const SIZE_T after = HeapBytesInUse();
    RemoveRaiseCapture();
    RemoveVectoredExceptionHandler(resume);

    EXPECT_EQ(captured, kThreads + 4) << "every raise was captured with its deep stack";
    // Kept records would hold kThreads * kDeepStack (7.5 MB); a few pages may move.
    EXPECT_LT(after, before + kDeepStack * 4) << "before " << before << ", after " << after;
}

}  // namespace
}  // namespace brenvik
