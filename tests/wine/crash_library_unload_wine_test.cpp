// A library carrying the facility with its freeze watchdog running is
// unloaded: the loader holds its lock while the facility stops, and the
// watchdog's thread cannot end before the unloading is over.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string LibraryBesideThis() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "crash_unloaded_library.dll";
}

DWORD WINAPI Unload(LPVOID library) {
    FreeLibrary(static_cast<HMODULE>(library));
    return 0;
}

TEST(CrashLibraryUnload, ALibraryWithItsWatchdogRunningUnloads) {
    // A window of the process, so that the watchdog finds one and probes it.
    HWND window = CreateWindowExW(0, L"STATIC", L"Watched", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HMODULE library = LoadLibraryA(LibraryBesideThis().c_str());
    ASSERT_NE(library, nullptr);
    using TWatchForFreezes = BOOL(WINAPI*)();
    auto watch = reinterpret_cast<TWatchForFreezes>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "WatchForFreezes")));
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch());
    MSG message;
    for (int i = 0; i < 50; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }

    HANDLE unloading = CreateThread(nullptr, 0, Unload, library, 0, nullptr);
    ASSERT_NE(unloading, nullptr);
    const bool unloaded = WaitForSingleObject(unloading, 10000) == WAIT_OBJECT_0;
    EXPECT_TRUE(unloaded) << "FreeLibrary did not return";
    EXPECT_EQ(GetModuleHandleA("crash_unloaded_library.dll"), nullptr);
    CloseHandle(unloading);
    DestroyWindow(window);
}

}  // namespace
