#include "app/win32/Win32TargetWindow.h"

#include <windows.h>

namespace brenvik {
namespace {

// Each character is handled by the target in far less than this. One that
// does not answer in time, or that Windows already takes for hung, is given
// up at once: the import stops rather than freeze with it.
constexpr UINT kAnswerLimitMs = 2000;

class Win32TargetWindowApi final : public TargetWindowApi {
public:
    WindowHandle FindByClass(const std::string& className) override {
        return reinterpret_cast<WindowHandle>(FindWindowA(className.c_str(), nullptr));
    }
    Delivery Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(reinterpret_cast<HWND>(window), message, wParam, lParam,
                                SMTO_NORMAL | SMTO_ABORTIFHUNG, kAnswerLimitMs, &result))
            return Delivery::Handled;
        // A target running with higher rights than ours: the system's message filter refuses at once.
        return GetLastError() == ERROR_ACCESS_DENIED ? Delivery::Refused : Delivery::NotAnswered;
    }
    bool Exists(WindowHandle window) override { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; }
    void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace

TargetWindowApi& SystemTargetWindowApi() {
    static Win32TargetWindowApi api;
    return api;
}

}  // namespace brenvik
