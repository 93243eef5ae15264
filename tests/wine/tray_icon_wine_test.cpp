// The tray icon against Wine's notification area: the callback messages the
// shell sends are posted to the icon's window as the shell would.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "ui/frame/TTrayIcon.h"
#include "ui/toolkit/TApplication.h"

namespace brenvik {
namespace {

class TrayIconWineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Instance().Initialize(); }
    void Notify(TTrayIcon& icon, UINT notification) {
        SendMessageW(icon.WindowHandle(), TTrayIcon::kCallbackMessage, 0, notification);
    }
    TComponent owner{nullptr};
};

TEST_F(TrayIconWineTest, IconIsAddedWithTheStockPictureAndRemovedWhenInactive) {
    TTrayIcon icon(&owner);
    EXPECT_TRUE(icon.IconAdded());
    icon.SetActive(false);
    EXPECT_FALSE(icon.IconAdded());
    icon.SetActive(true);
    EXPECT_TRUE(icon.IconAdded());
    icon.SetIcon(nullptr);  // an empty picture takes the icon away
    EXPECT_FALSE(icon.IconAdded());
}

// Whether the shell holds an icon of this window: it modifies only icons it has.
bool ShellHasIcon(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TEST_F(TrayIconWineTest, AnIconLostWithTheTaskbarComesBackWhenTheTaskbarIsCreatedAgain) {
    TTrayIcon icon(&owner);
    ASSERT_TRUE(ShellHasIcon(icon.WindowHandle()));
    NOTIFYICONDATAW gone{};
    gone.cbSize = sizeof gone;
    gone.hWnd = icon.WindowHandle();
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));  // as a restarting Explorer forgets it
    ASSERT_FALSE(ShellHasIcon(icon.WindowHandle()));

    SendMessageW(icon.WindowHandle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(ShellHasIcon(icon.WindowHandle()));
    EXPECT_TRUE(icon.IconAdded());
}

// A shell not yet ready at logon: it refuses the first two icons.
int refusalsLeft = 0;
BOOL WINAPI SlowShell(DWORD message, PNOTIFYICONDATAA data) {
    if (message == NIM_ADD && refusalsLeft > 0) {
        --refusalsLeft;
        return FALSE;
    }
    return Shell_NotifyIconA(message, data);
}

TEST_F(TrayIconWineTest, AnIconTheShellRefusedIsAskedForAgainUntilItIsShown) {
    refusalsLeft = 2;
    TTrayIcon::ShellNotify = SlowShell;
    TTrayIcon icon(&owner);
    EXPECT_FALSE(icon.IconAdded());
    for (int wait = 0; wait < 100 && !icon.IconAdded(); ++wait) {  // the retries come every few seconds
        MSG message;
        while (PeekMessageW(&message, icon.WindowHandle(), 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(100);
    }
    TTrayIcon::ShellNotify = TTrayIcon::SystemShellNotify;
    EXPECT_TRUE(icon.IconAdded());
    EXPECT_TRUE(ShellHasIcon(icon.WindowHandle()));
    EXPECT_EQ(refusalsLeft, 0);
}

// A menu opened from the notification area closes on a click elsewhere only
// when its owner is the foreground window, and the next one opens on the
// first click only when a message reaches the owner after it closed.
TEST_F(TrayIconWineTest, TheMenusOwnerIsInFrontAndHearsFromItAfterItCloses) {
    TTrayIcon icon(&owner);
    TPopupMenu menu(&owner);
    menu.Add("pmOpen", "&Otw\xf3rz");
    icon.SetPopupMenu(&menu);
    const HWND menuOwner = menu.OwnerWindow();
    HWND foreground = nullptr;
    const DWORD iconThread = GetCurrentThreadId();
    std::thread watcher([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        for (int i = 0; i < 500 && !(info.flags & GUI_POPUPMENUMODE) && !IsWindowVisible(FindWindowW(L"#32768", nullptr));
             ++i) {
            Sleep(10);
            GetGUIThreadInfo(iconThread, &info);
        }
        foreground = GetForegroundWindow();
        PostMessageW(menuOwner, WM_CANCELMODE, 0, 0);
        PostMessageW(menuOwner, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Notify(icon, WM_RBUTTONDOWN);
    Notify(icon, WM_RBUTTONUP);  // the menu opens and waits until it is closed
    watcher.join();
    EXPECT_EQ(foreground, menuOwner) << "the notification area's window is " << icon.WindowHandle();
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, menuOwner, WM_NULL, WM_NULL, PM_REMOVE));
}

TEST_F(TrayIconWineTest, DoubleClickPrefersAnEnabledDefaultMenuItem) {
    TTrayIcon icon(&owner);
    TPopupMenu menu(&owner);
    std::vector<std::string> events;
    TMenuItem* open = menu.Add("pmOpen", "&Otw\xf3rz", [&](TObject*) { events.push_back("default item"); });
    open->Default = true;
    icon.SetPopupMenu(&menu);
    icon.OnDblClick = [&](TObject*) { events.push_back("double click"); };
    icon.OnClick = [&](TObject*, TMouseButton, unsigned, int, int) { events.push_back("click"); };
    for (UINT n : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) Notify(icon, n);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "default item"}));

    events.clear();
    open->Enabled = false;
    Notify(icon, WM_LBUTTONDBLCLK);
    EXPECT_EQ(events, std::vector<std::string>{"double click"});
}

TEST_F(TrayIconWineTest, RightClickWithoutAMenuRaisesClick) {
    TTrayIcon icon(&owner);
    auto* menu = new TPopupMenu(&owner);
    icon.SetPopupMenu(menu);
    delete menu;  // the icon is told and forgets it
    EXPECT_EQ(icon.PopupMenu(), nullptr);
    std::vector<TMouseButton> clicks;
    icon.OnClick = [&](TObject*, TMouseButton button, unsigned, int, int) { clicks.push_back(button); };
    Notify(icon, WM_RBUTTONDOWN);
    Notify(icon, WM_RBUTTONUP);
    EXPECT_EQ(clicks, std::vector<TMouseButton>{TMouseButton::mbRight});
}

}  // namespace
}  // namespace brenvik
