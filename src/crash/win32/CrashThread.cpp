#include "crash/win32/CrashThread.h"

#include <windows.h>

#include <memory>

namespace brenvik {
namespace {

using ThreadBody = std::function<void()>;

DWORD WINAPI RunThreadBody(LPVOID parameter) {
    const std::unique_ptr<ThreadBody> body(static_cast<ThreadBody*>(parameter));
    try {
        (*body)();
        return 0;
    } catch (...) {
        return 1;
    }
}

}  // namespace

bool StartCrashThread(std::function<void()> body) {
    auto owned = std::make_unique<ThreadBody>(std::move(body));
    HANDLE thread = CreateThread(nullptr, 0, RunThreadBody, owned.get(), 0, nullptr);
    if (thread == nullptr) return false;
    owned.release();  // the thread frees it
    CloseHandle(thread);
    return true;
}

}  // namespace brenvik
