#include "ui/frame/TPreviousInstance.h"

#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TForm.h"

namespace brenvik {
namespace {

const wchar_t kInstanceProperty[] = L"BrenvikPreviousInstance";

}  // namespace

std::wstring TPreviousInstance::InstanceName(const std::wstring& executablePath) {
    std::wstring name = executablePath.substr(executablePath.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

// The path is taken wide: a folder outside the ANSI code page would otherwise
// reach the name as question marks.
void TPreviousInstance::Detect(HWND applicationWindow) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = InstanceName(path);
    activationMessage_ = RegisterWindowMessageW(name.c_str());
    mutex_ = CreateMutexW(nullptr, TRUE, name.c_str());
    if (!mutex_) return;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        found_ = true;
        return;
    }
    window_ = applicationWindow;
    SetPropW(window_, kInstanceProperty, this);
    // The W setter keeps the window a Unicode one.
    formerProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TPreviousInstance::AppWndProc)));
}

void TPreviousInstance::ActivatePrevious() const {
    // The user started this one: the first may take the foreground from it.
    AllowSetForegroundWindow(ASFW_ANY);
    PostMessageW(HWND_BROADCAST, activationMessage_, 0, 0);
}

TPreviousInstance::~TPreviousInstance() {
    if (mutex_) CloseHandle(mutex_);
    if (formerProc_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formerProc_));
        RemovePropW(window_, kInstanceProperty);
    }
}

// The main window is shown whether it was minimised, hidden by its Close
// button or never shown (a start with /tray), and comes to the front.
LRESULT CALLBACK TPreviousInstance::AppWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TPreviousInstance*>(GetPropW(window, kInstanceProperty));
    if (self && message == self->activationMessage_) {
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        if (TForm* main = TApplication::Instance().MainForm()) {
            main->Show();
            if (IsIconic(main->Handle())) ShowWindow(main->Handle(), SW_RESTORE);
            SetForegroundWindow(main->Handle());
        } else {
            SetForegroundWindow(window);
        }
        return 0;
    }
    return CallWindowProcW(self ? self->formerProc_ : DefWindowProcW, window, message, wParam, lParam);
}

}  // namespace brenvik
