/*
 * Keeps one icon in the notification area for a hidden utility window, and turns the shell's
 * callback messages into click, double-click, mouse and popup-menu events. The icon, hint and
 * active setters all lead to AddIcon, RemoveIcon or UpdateIcon, which rebuild the shared data_
 * record and pass it through the ShellNotify pointer. A refused add is retried on a timer, and a
 * re-created taskbar triggers a fresh add. The window finds its component through GWLP_USERDATA,
 * which the destructor clears before destroying the window.
 */
#include "ui/frame/TTrayIcon.h"

#include "base/SystemFunction.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TForm.h"
#include "ui/toolkit/UtilityWindow.h"

namespace brenvik {
namespace {

const wchar_t kTrayWindowClass[] = L"BrenvikTrayIcon";
constexpr UINT_PTR kAddRetryTimer = 1;
constexpr UINT kAddRetryMs = 3000;
constexpr int kAddRetries = 20;  // a minute of a slow logon

// Sent to every top-level window when Explorer (re)creates the taskbar, with
// an empty notification area.
UINT TaskbarCreatedMessage() {
    // Registered on the first call; every later call returns the same value, which the window
    // procedure compares with each incoming message.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// NT family from version 5 on takes the larger record with a 128-byte tip.
bool LargeRecord() {
    DWORD version = GetVersion();
    return !(version & 0x80000000u) && LOBYTE(LOWORD(version)) > 4;
}

unsigned KeyboardShift() {
    unsigned shift = 0;
    // GetKeyState sets the high bit, making the value negative, while the key is down as of the
    // message being handled.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

}  // namespace

BOOL WINAPI TTrayIcon::SystemShellNotify(DWORD message, PNOTIFYICONDATAA data) {
    // The function is looked up in shell32 on the first call only and reused afterwards.
    static const auto notify = SystemFunction<decltype(Shell_NotifyIconA)>(L"shell32.dll", "Shell_NotifyIconA");
    return notify(message, data);
}

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {
    window_ = CreateUtilityWindow(kTrayWindowClass, WndProc, this, WS_POPUP, WS_EX_TOOLWINDOW);
    // Explorer runs at medium integrity: an elevated program hears it only when asked to.
    ChangeWindowMessageFilterEx(window_, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    HICON icon = LoadIconA(GetModuleHandleW(nullptr), "TRAYICON16");
    // SetIcon copies what it is given, so the stock fallback icon is never destroyed by this
    // component.
    SetIcon(icon ? icon : LoadIcon(nullptr, IDI_WINLOGO));
}

TTrayIcon::~TTrayIcon() {
    destroying_ = true;
    // The icon is removed while window_ still exists, since data_.hWnd and uID are what name the
    // icon to the shell.
    RemoveIcon();
    // With the pointer cleared, messages that arrive during DestroyWindow go to DefWindowProcW
    // instead of reaching a half-destroyed object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    if (icon_) DestroyIcon(icon_);
}

void TTrayIcon::FillIconData() {
    data_ = {};
    bool large = LargeRecord();
    data_.cbSize = large ? NOTIFYICONDATAA_V2_SIZE : NOTIFYICONDATAA_V1_SIZE;
    data_.hWnd = window_;
    data_.uID = 0;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.hIcon = icon_ ? icon_ : reinterpret_cast<HICON>(static_cast<INT_PTR>(-1));
    // The tip limit follows the record size: 127 characters for the larger record, 63 for the
    // smaller.
    std::string tip = TrayTip(hint_, large ? 127 : 63);
    // data_ was just zeroed, so the copied bytes are followed by zero bytes.
    tip.copy(data_.szTip, tip.size());
    data_.uCallbackMessage = kCallbackMessage;
}

void TTrayIcon::AddIcon() {
    // Removing first clears added_ and any old entry, so NIM_ADD never meets a duplicate of the
    // same window and ID.
    RemoveIcon();
    if (!icon_) return;
    dispatcher_.ClearPressed();
    FillIconData();
    added_ = ShellNotify(NIM_ADD, &data_) != FALSE;
    // A retry cycle starts only once; AddIcon called from RetryTick finds retrying_ set and leaves
    // the running timer alone.
    if (added_ || retrying_) return;
    addRetriesLeft_ = kAddRetries;
    retrying_ = SetTimer(window_, kAddRetryTimer, kAddRetryMs, nullptr) != 0;
}

void TTrayIcon::RetryTick() {
    // The count is tested before it is decremented: starting at 20, the checks see 20 down to 1
    // and allow 20 more attempts 3 seconds apart, and the 21st tick sees 0 and stops the timer.
    // Success or deactivation stops it earlier.
    if (added_ || !active_ || addRetriesLeft_-- <= 0) {
        KillTimer(window_, kAddRetryTimer);
        retrying_ = false;
        return;
    }
    AddIcon();
}

void TTrayIcon::RemoveIcon() {
    ShellNotify(NIM_DELETE, &data_);
    added_ = false;
    dispatcher_.ClearPressed();
}

void TTrayIcon::UpdateIcon() {
    // Three cases: a shown icon is modified, or removed when the icon was cleared; a hidden icon
    // that should be active is added.
    if (added_) {
        if (!icon_) {
            RemoveIcon();
            return;
        }
        FillIconData();
        ShellNotify(NIM_MODIFY, &data_);
    } else if (active_) {
        AddIcon();
    }
}

void TTrayIcon::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active)
        AddIcon();
    else
        RemoveIcon();
}

void TTrayIcon::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    UpdateIcon();
}

void TTrayIcon::SetIcon(HICON icon) {
    if (icon_) DestroyIcon(icon_);
    // The component owns only its copy, destroyed by the next SetIcon or by the destructor; the
    // caller keeps its own handle.
    icon_ = icon ? CopyIcon(icon) : nullptr;
    UpdateIcon();
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_) RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    // The free notification lets Notification clear popupMenu_ if the menu is destroyed first.
    if (menu) FreeNotification(menu);
}

void TTrayIcon::Notification(TComponent* other) {
    if (other == popupMenu_) popupMenu_ = nullptr;
}

void TTrayIcon::Loaded() {
    // active_ starts true, so a loaded tray icon shows unless the design turned it off.
    if (active_) AddIcon();
    if (StartMinimized) {
        TApplication::Instance().ShowMainForm = false;
        ShowWindow(TApplication::Instance().Handle(), SW_HIDE);
    }
}

bool TTrayIcon::PopupAtCursor(int x, int y) {
    // Returns false when there is nothing to pop up, which lets Click fall back to OnClick.
    if (!active_ || !popupMenu_ || !popupMenu_->AutoPopup) return false;
    popupMenu_->PopupComponent = this;
    if (!destroying_) {
        HWND active = GetActiveWindow();
        if (!active && TApplication::Instance().MainForm()) active = TApplication::Instance().MainForm()->Handle();
        // Cancels capture and modes in the program's active window, or in the main form, before
        // the menu opens.
        if (active) SendMessageW(active, WM_CANCELMODE, 0, 0);
    }
    // The menu closes on a click elsewhere only when its owner is the
    // foreground window.
    HWND owner = popupMenu_->OwnerWindow();
    if (IsWindowEnabled(owner)) SetForegroundWindow(owner);
    // Pending messages are handled so the foreground change takes effect before the menu's loop
    // starts.
    TApplication::Instance().ProcessMessages();
    struct Refocus {
        HWND window;
        ~Refocus() {
            if (IsWindowEnabled(window)) SetForegroundWindow(window);
        }
    } refocus{owner};
    popupMenu_->Popup(x, y);
    return true;
}

bool TTrayIcon::ClickDefaultItem() {
    if (!active_ || !popupMenu_) return false;
    // Only the first item that is both default and enabled is clicked.
    for (TMenuItem* item : popupMenu_->Items) {
        if (item->Default && item->Enabled) {
            item->Click();
            return true;
        }
    }
    return false;
}

void TTrayIcon::DblClick() {
    // OnDblClick fires only when no default menu item took the double click.
    if (!ClickDefaultItem() && OnDblClick) OnDblClick(this);
}

void TTrayIcon::Click(TMouseButton button, unsigned shift, TPoint at) {
    // A right click that opened the menu does not also raise OnClick.
    if (button == TMouseButton::mbRight && PopupAtCursor(at.X, at.Y)) return;
    if (OnClick) OnClick(this, button, shift, at.X, at.Y);
}

void TTrayIcon::MouseDown(TMouseButton button, unsigned shift, TPoint at) {
    if (OnMouseDown) OnMouseDown(this, button, shift, at.X, at.Y);
}

void TTrayIcon::MouseMove(unsigned shift, TPoint at) {
    if (OnMouseMove) OnMouseMove(this, shift, at.X, at.Y);
}

void TTrayIcon::MouseUp(TMouseButton button, unsigned shift, TPoint at) {
    if (OnMouseUp) OnMouseUp(this, button, shift, at.X, at.Y);
}

LRESULT CALLBACK TTrayIcon::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TTrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The new taskbar starts with an empty notification area, so an active icon is added again.
    if (self && message == TaskbarCreatedMessage()) {
        if (self->active_) self->AddIcon();
        return 0;
    }
    if (self && message == WM_TIMER && wParam == kAddRetryTimer) {
        self->RetryTick();
        return 0;
    }
    if (message != kCallbackMessage || !self) return DefWindowProcW(window, message, wParam, lParam);
    try {
        POINT cursor;
        // The shell's lParam carries the mouse message rather than a position, so the cursor
        // position is read here.
        GetCursorPos(&cursor);
        self->dispatcher_.Handle(static_cast<std::uint32_t>(lParam), KeyboardShift(), {cursor.x, cursor.y}, *self);
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
    return 0;
}

}  // namespace brenvik
