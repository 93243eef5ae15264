/*
 * Shows a popup menu built anew on each call from the item list, and runs the chosen item's click
 * after the menu closes. Command ids are item indexes offset by one, so hidden items leave gaps in
 * the ids but every id still maps back to its item. For owner-drawn menus a hidden host window
 * receives the measure, draw and menu-character messages. There each item's own handlers paint it,
 * or plain fallbacks show the caption, and accelerator keys are matched here because the system
 * sees no text.
 */
#include "ui/toolkit/TPopupMenu.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "ui/canvas/GdiCanvas.h"
#include "ui/style/AcceleratorText.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/UtilityWindow.h"

namespace brenvik {
namespace {

const wchar_t kMenuHostClass[] = L"BrenvikMenuHost";
// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing was chosen.
constexpr UINT kFirstCommand = 1;
constexpr TColor clMenu = SystemColor(4), clMenuText = SystemColor(7);

// An owner-drawn item nobody paints still shows its caption.
void MeasurePlainItem(TMenuItem& item, Canvas& canvas, int& width, int& height) {
    // The caption is padded with a space on each side. A separator measures a single space and
    // takes half that height.
    TSize extent = canvas.TextExtent(item.IsSeparator() ? std::string(" ") : " " + item.Caption + " ");
    width = std::max(width, extent.Width);
    // The proposed size only ever grows.
    height = std::max(height, item.IsSeparator() ? extent.Height / 2 : extent.Height + 4);
}

void DrawPlainItem(TMenuItem& item, Canvas& canvas, const TRect& rect, bool selected) {
    canvas.SetBrushColor(selected ? clHighlight : clMenu);
    canvas.FillRect(rect);
    TFontSpec font = canvas.Font();
    font.Color = selected ? clHighlightText : clMenuText;
    canvas.SetFont(font);
    // No brush after the fill, so text is drawn over the background already painted.
    canvas.SetBrushColor(clNone);
    if (item.IsSeparator()) {
        canvas.SetPen(clBtnShadow, 1);
        canvas.Line({rect.Left, rect.Top + rect.Height() / 2}, {rect.Right, rect.Top + rect.Height() / 2});
    } else {
        canvas.DrawText(" " + item.Caption, {rect.Left, rect.Top + 2, rect.Right, rect.Bottom}, tfSingleLine);
    }
}

// Owner-drawn entries keep no text the system could search: the key of an
// entry's "&" letter is matched here. Positions count the entries shown.
LRESULT ChooseByAccelerator(const std::vector<TMenuItem*>& items, wchar_t key) {
    // Only visible items are counted, separators included, which matches the positions in the menu
    // Build makes.
    UINT position = 0;
    for (const TMenuItem* item : items) {
        if (!item->Visible) continue;
        if (char letter = AcceleratorChar(item->Caption); letter && !item->IsSeparator()) {
            std::wstring wide = WideFromCp1250(std::string(1, letter));
            // CharLowerW given a single character in place of a pointer lowercases that character.
            // Lowering both sides makes the match ignore case.
            if (!wide.empty() && CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(wide[0]))) ==
                                     CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(key))))
                return MAKELRESULT(position, MNC_EXECUTE);
        }
        ++position;
    }
    // With no match, the menu ignores the key.
    return MAKELRESULT(0, MNC_IGNORE);
}

}  // namespace

void TMenuItem::Click() {
    // A disabled item does nothing, even when clicked from code.
    if (Enabled && OnClick) OnClick(this);
}

TPopupMenu::~TPopupMenu() {
    if (host_) DestroyWindow(host_);
}

TMenuItem* TPopupMenu::Add(const std::string& name, const std::string& caption, TNotifyEvent onClick) {
    // Items belong to the menu's owner, or to the menu when it has none. Items holds only
    // pointers.
    auto* item = new TMenuItem(Owner() ? Owner() : this);
    item->Name = name;
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    Items.push_back(item);
    return item;
}

HMENU TPopupMenu::Build() const {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < Items.size(); ++i) {
        const TMenuItem& item = *Items[i];
        if (!item.Visible) continue;
        UINT flags = item.IsSeparator() ? MF_SEPARATOR : MF_STRING;
        if (!item.Enabled) flags |= MF_GRAYED;
        if (OwnerDraw) flags |= MF_OWNERDRAW;
        std::wstring caption = WideFromCp1250(item.Caption);
        // The id comes from the index in Items, not the position shown, so Popup maps it straight
        // back.
        UINT id = kFirstCommand + static_cast<UINT>(i);
        // An owner-drawn entry carries its item pointer as item data, which HostProc reads back
        // from itemData.
        if (OwnerDraw)
            AppendMenuW(menu, flags, id, reinterpret_cast<LPCWSTR>(Items[i]));
        else
            AppendMenuW(menu, flags, id, caption.c_str());
        if (item.Default) SetMenuDefaultItem(menu, id, FALSE);
    }
    return menu;
}

LRESULT CALLBACK TPopupMenu::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until the host window is tied to a menu; every message then goes to the default
    // handler.
    auto* menu = reinterpret_cast<TPopupMenu*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    try {
        if (menu && message == WM_MEASUREITEM) {
            auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            auto& item = *reinterpret_cast<TMenuItem*>(measure.itemData);
            HDC dc = GetDC(window);
            {
                // The canvas lives in its own scope, so it is gone before the DC is released.
                GdiCanvas canvas(dc);
                // The system's proposal is the start value that the handlers grow. Negative
                // results are clamped to 0.
                int width = static_cast<int>(measure.itemWidth), height = static_cast<int>(measure.itemHeight);
                (item.OnMeasureItem ? item.OnMeasureItem : MeasurePlainItem)(item, canvas, width, height);
                measure.itemWidth = static_cast<UINT>(std::max(width, 0));
                measure.itemHeight = static_cast<UINT>(std::max(height, 0));
            }
            ReleaseDC(window, dc);
            return TRUE;
        }
        // Only owner-drawn menus need this; otherwise the system matches the marked letters
        // itself.
        if (menu && message == WM_MENUCHAR && menu->OwnerDraw)
            return ChooseByAccelerator(menu->Items, static_cast<wchar_t>(LOWORD(wParam)));
        if (menu && message == WM_DRAWITEM) {
            auto& draw = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            auto& item = *reinterpret_cast<TMenuItem*>(draw.itemData);
            GdiCanvas canvas(draw.hDC);
            TRect rect{draw.rcItem.left, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom};
            bool selected = (draw.itemState & ODS_SELECTED) != 0;
            (item.OnDrawItem ? item.OnDrawItem : DrawPlainItem)(item, canvas, rect, selected);
            return TRUE;
        }
    } catch (...) {
        // An exception from a handler goes to the application, and the message still counts as
        // handled.
        TApplication::Instance().HandleException(std::current_exception());
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TPopupMenu::OwnerWindow() {
    // The host window is made on first need and kept until the menu is destroyed.
    if (!host_) host_ = CreateUtilityWindow(kMenuHostClass, HostProc, this);
    return host_;
}

void TPopupMenu::Popup(int x, int y) {
    HMENU menu = Build();
    // With TPM_RETURNCMD the choice is returned instead of sent as WM_COMMAND, so the click runs
    // here after the menu has closed.
    UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, x, y, 0, OwnerWindow(), nullptr));
    // Switches the owner's thread out of the menu mode, or the next popup
    // opens only on a second click.
    PostMessageW(host_, WM_NULL, 0, 0);
    DestroyMenu(menu);
    // The unsigned range check rejects 0 (cancelled) and ids outside Items. For example, id 3 runs
    // Items[2].
    if (chosen >= kFirstCommand && chosen - kFirstCommand < Items.size()) Items[chosen - kFirstCommand]->Click();
}

}  // namespace brenvik
