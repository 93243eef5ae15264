/*
 * Gives controls a native window. Windows are made on demand, parent first, from parameters that a
 * derived class supplies. Each window leads back to its control through a window property and, for
 * toolkit classes, through its user data. Toolkit-class windows paint themselves and their
 * windowless children through a canvas, while native controls are subclassed and keep their own
 * painting. Every message reaches the virtual WndProc through Dispatch, which hands exceptions to
 * the application, and child notifications are passed on to the child control. Layout tracks a
 * client size taken from the bounds until a window exists; on resize, children are anchored and
 * then aligned.
 */
#include "ui/toolkit/TWinControl.h"

#include <commctrl.h>

#include <algorithm>
#include <set>

#include "base/Cp1250.h"
#include "base/Exception.h"
#include "ui/canvas/GdiCanvas.h"
#include "ui/canvas/GdiFonts.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TForm.h"

namespace brenvik {
namespace {

const wchar_t kOwnClass[] = L"BrenvikControl";
const wchar_t kControlProperty[] = L"BrenvikControl";  // window property pointing at the control

void RegisterOwnClass(const std::wstring& name, WNDPROC procedure, HICON icon, HICON smallIcon) {
    static std::set<std::wstring> registered;
    // Each name is registered only once. The procedure and icons of the first registration stay
    // with the class.
    if (!registered.insert(name).second) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.lpszClassName = name.c_str();
    RegisterClassExW(&windowClass);
}

TPoint PointOf(LPARAM lParam) {
    // The cast through short makes points left of or above the window negative; for example,
    // 0xFFFE gives -2.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
    if (background_) DeleteObject(background_);
    if (handle_) {
        // The subclass is removed first, so the destroy messages no longer reach SubclassProc.
        if (subclassed_) RemoveWindowSubclass(handle_, SubclassProc, 0);
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

TWinControl* TWinControl::FromHandle(HWND window) {
    // GetPropW gives null for windows without the property, so windows the toolkit did not make
    // map to null.
    return window ? static_cast<TWinControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

TWinControl::CreateParams TWinControl::NativeControlParams(const wchar_t* className, DWORD style) {
    CreateParams params;
    params.ClassName = className;
    params.NativeClass = true;
    // The base styles are kept and the class's style is added; no extended styles are used.
    params.Style |= style;
    params.ExStyle = 0;
    return params;
}

// The empty class name makes CreateWindowHandle use the toolkit's own class.
TWinControl::CreateParams TWinControl::GetCreateParams() { return {}; }

void TWinControl::HandleNeeded() {
    if (!handle_) CreateWindowHandle();
}

void TWinControl::CreateWindowHandle() {
    HWND parentWindow = nullptr;
    if (Parent()) {
        // The parent's window comes first, because a child window needs its parent's handle.
        Parent()->HandleNeeded();
        parentWindow = Parent()->Handle();
    }
    CreateParams params = GetCreateParams();
    // Visibility and enabled state come from the control, not from the parameters.
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    if (params.ClassName.empty()) params.ClassName = kOwnClass;
    if (!params.NativeClass) RegisterOwnClass(params.ClassName, OwnWindowProc, params.Icon, params.SmallIcon);
    // Bounds given by the parameters, such as a form's frame-inclusive rectangle, are stored first
    // so the window is made there.
    if (params.Bounds) SetBoundsSilently(*params.Bounds);
    const TRect& r = BoundsRect();
    handle_ = CreateWindowExW(params.ExStyle, params.ClassName.c_str(),
                              WideFromCp1250(TControl::Caption()).c_str(), params.Style, r.Left, r.Top, r.Width(),
                              r.Height(), parentWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_) throw Exception("Error creating window of " + Name);
    // Every window gets the property, so FromHandle works for native controls too.
    SetPropW(handle_, kControlProperty, this);
    if (params.NativeClass) {
        // Native controls are subclassed with this pointer as reference data and are given the
        // control's screen font.
        subclassed_ = SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(ScreenFont(Font())), FALSE);
    } else {
        // From here on, OwnWindowProc finds the control without a property lookup.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    RECT client;
    GetClientRect(handle_, &client);
    // The client size is read from the real window, replacing the one taken from the bounds.
    clientSize_ = {client.right, client.bottom};
    HandleCreated();
    std::vector<TControl*> children = controls_;
    // Children are made in TabOrder. Windowless ones sort first as -1 and are skipped, and ties
    // keep their list order. The order of creation sets the windows' z-order, which the dialog tab
    // sequence follows.
    std::stable_sort(children.begin(), children.end(), [](TControl* a, TControl* b) {
        auto order = [](TControl* c) { return c->IsWindowed() ? static_cast<TWinControl*>(c)->TabOrder : -1; };
        return order(a) < order(b);
    });
    for (TControl* child : children)
        if (child->IsWindowed()) static_cast<TWinControl*>(child)->HandleNeeded();
    // Layout runs once all child windows exist.
    Realign();
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    // A child added after the parent has its window gets its own window now.
    if (handle_ && control->IsWindowed()) static_cast<TWinControl*>(control)->HandleNeeded();
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
    // Clearing the tracked control means no MouseLeave later goes to a removed control.
    if (mouseControl_ == control) mouseControl_ = nullptr;
    // Repaints the area the control leaves.
    control->Invalidate();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TWinControl::SetClientSize(TSize size) {
    if (!handle_) {
        // Without a window, the bounds take the client size unchanged.
        SetBounds({Left(), Top(), Left() + size.Width, Top() + size.Height});
        clientSize_ = size;
        return;
    }
    RECT window, client;
    GetWindowRect(handle_, &window);
    GetClientRect(handle_, &client);
    // With a window, the frame is measured as window size minus client size. For example, a
    // requested width of 500 with a window 416 wide and a client 400 wide gives 516.
    SetBounds({Left(), Top(), Left() + size.Width + (window.right - window.left - client.right),
               Top() + size.Height + (window.bottom - window.top - client.bottom)});
}

void TWinControl::Realign() {
    // Skipped while a design loads; ReadDesign calls RealignTree once loading ends.
    if (DesignLoading::Active()) return;
    std::vector<LayoutItem> items;
    for (TControl* child : controls_) items.push_back({child->Align(), child->Anchors, child->Visible(), child->BoundsRect()});
    // Items follow the child order, so items[i] belongs to controls_[i]. Only aligned children are
    // moved afterwards.
    AlignItems(items, {0, 0, clientSize_.Width, clientSize_.Height});
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->Align() != TAlign::alNone && controls_[i]->BoundsRect() != items[i].Bounds)
            controls_[i]->SetBounds(items[i].Bounds);
}

void TWinControl::RealignTree() {
    // Top-down, so each parent is laid out before its children.
    Realign();
    for (TControl* child : controls_)
        if (child->IsWindowed()) static_cast<TWinControl*>(child)->RealignTree();
}

TControl* TWinControl::ControlAtPos(TPoint point) {
    // Searched from the back, because later children are painted over earlier ones.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* child = *it;
        if (!child->Visible() || !child->BoundsRect().Contains(point)) continue;
        if (!child->IsWindowed()) return child;
        TPoint inner{point.X - child->Left(), point.Y - child->Top()};
        // Descends into a windowed child with the point made relative to it. The child returns
        // itself when none of its own children is hit.
        return static_cast<TWinControl*>(child)->ControlAtPos(inner);
    }
    return this;
}

void TWinControl::BoundsChanged() {
    if (!handle_) {
        // Without a window, the whole bounds count as the client area.
        clientSize_ = {Width(), Height()};
        return;
    }
    const TRect& r = BoundsRect();
    // With a window, the WM_SIZE that MoveWindow brings updates clientSize_ and lays out the
    // children.
    MoveWindow(handle_, r.Left, r.Top, r.Width(), r.Height(), TRUE);
}

bool TWinControl::CanFocus() const {
    if (!handle_) return false;
    // This control and each of its ancestors must be visible and enabled.
    for (const TControl* control = this; control; control = control->Parent())
        if (!control->Visible() || !control->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (CanFocus()) ::SetFocus(handle_);
}

bool TWinControl::DialogChar(wchar_t key) {
    // A control that clicks on its accelerator gets BM_CLICK. Otherwise the key goes down to
    // visible, enabled children, and the first match wins.
    if (ClicksOnAccelerator() && IsAccelerator(key) && CanFocus()) {
        SendMessageW(handle_, BM_CLICK, 0, 0);
        return true;
    }
    for (TControl* child : controls_)
        if (child->Visible() && child->Enabled() && child->DialogChar(key)) return true;
    return false;
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // Only subclassed native controls take the font by message.
    if (handle_ && subclassed_) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(ScreenFont(Font())), TRUE);
    // Children with ParentFont set take the new font.
    for (TControl* child : controls_) child->FollowParentFont();
}

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    // SW_SHOWNA shows the window without activating it.
    if (handle_) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
    TControl::SetEnabled(enabled);
    if (handle_) EnableWindow(handle_, enabled);
}

std::string TWinControl::Caption() const {
    if (!handle_) return TControl::Caption();
    // The buffer is one longer for the terminator, then cut to the count actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    // Read from the window while it exists, so text typed into a native control is seen.
    return Cp1250FromWide(text);
}

void TWinControl::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    if (handle_) SetWindowTextW(handle_, WideFromCp1250(caption).c_str());
}

void TWinControl::ApplyProperty(const DesignProperty& property, TForm& form) {
    if (property.Name == "TabOrder")
        TabOrder = ParseInt(property.Value);
    else
        TControl::ApplyProperty(property, form);
}

void TWinControl::TrackMouse(TPoint point) {
    TControl* under = nullptr;
    // Only windowless children are tracked here, topmost first; windowed children get their own
    // mouse messages.
    for (auto it = controls_.rbegin(); it != controls_.rend() && !under; ++it)
        if (!(*it)->IsWindowed() && (*it)->Visible() && (*it)->BoundsRect().Contains(point)) under = *it;
    // The previous control gets MouseLeave when the mouse moves onto another control or onto none.
    if (under != mouseControl_ && mouseControl_) mouseControl_->MouseLeave();
    mouseControl_ = under;
    if (under) {
        under->MouseMove({point.X - under->Left(), point.Y - under->Top()});
        // TME_LEAVE asks for WM_MOUSELEAVE once the pointer leaves this window.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, handle_, 0};
        TrackMouseEvent(&track);
    }
}

void TWinControl::PaintBackground(Canvas& canvas) {
    canvas.SetBrushColor(Color);
    canvas.FillRect({0, 0, clientSize_.Width, clientSize_.Height});
}

void TWinControl::PaintWindow(HDC dc) {
    GdiCanvas canvas(dc);
    PaintBackground(canvas);
    // Windowless children paint in their own coordinates, with the origin at their top-left and
    // clipping to their bounds. They are painted in list order, so later ones end up on top.
    for (TControl* child : controls_) {
        if (child->IsWindowed() || !child->Visible()) continue;
        const TRect& r = child->BoundsRect();
        canvas.PushClipRect(r);
        canvas.SetOrigin({r.Left, r.Top});
        child->Paint(canvas);
        canvas.SetOrigin({0, 0});
        canvas.PopClipRect();
    }
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // Subclassed native controls pass on to their original procedure.
    if (subclassed_) return DefSubclassProc(handle_, message, wParam, lParam);
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // Native controls paint themselves.
        if (subclassed_) break;
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(handle_, &paint);
            PaintWindow(dc);
            EndPaint(handle_, &paint);
        }
        return 0;
    case WM_ERASEBKGND:
        if (!subclassed_) return 1;  // PaintWindow fills the background
        break;
    case WM_COMMAND:
        // Commands from a native child go to that child's CommandNotify with the notification
        // code.
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->CommandNotify(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // A child that does not take the notification returns false, and the default handles it.
        if (TWinControl* child = FromHandle(header->hwndFrom); child && child->NotifyReflected(*header, result))
            return result;
        break;
    }
    case WM_SIZE: {
        TSize old = clientSize_;
        // The old size is kept, so anchoring can shift each child by the change before aligned
        // children are placed again.
        clientSize_ = {LOWORD(lParam), HIWORD(lParam)};
        std::vector<LayoutItem> items;
        for (TControl* child : controls_)
            items.push_back({child->Align(), child->Anchors, child->Visible(), child->BoundsRect()});
        AnchorItems(items, old, clientSize_);
        for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->SetBounds(items[i].Bounds);
        Realign();
        break;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        // Check boxes and labels of native controls take this control's colour.
        COLORREF colour = GdiCanvas(reinterpret_cast<HDC>(wParam)).ColorToRGB(Color);
        SetBkColor(reinterpret_cast<HDC>(wParam), colour);
        // The brush is recreated only when the colour changes, and the destructor frees it.
        if (!background_ || backgroundColour_ != colour) {
            if (background_) DeleteObject(background_);
            background_ = CreateSolidBrush(colour);
            backgroundColour_ = colour;
        }
        return reinterpret_cast<LRESULT>(background_);
    }
    case WM_MOUSEMOVE:
        TrackMouse(PointOf(lParam));
        break;
    case WM_SETCURSOR:
        // The cursor is replaced only over this window's own client area, and only when the
        // windowless control under the mouse names a cursor. 0 keeps the class cursor.
        if (reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT && mouseControl_ &&
            mouseControl_->Cursor) {
            SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(mouseControl_->Cursor)));
            return TRUE;
        }
        break;
    case WM_MOUSELEAVE:
        if (mouseControl_) mouseControl_->MouseLeave();
        mouseControl_ = nullptr;
        break;
    case WM_LBUTTONUP:
        if (!subclassed_) {
            TControl* target = ControlAtPos(PointOf(lParam));
            // The release goes to an enabled windowless child under the point; windowed children
            // handle their own clicks.
            if (target != this && !target->IsWindowed() && target->Enabled()) target->Click();
        }
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        // Exceptions are kept from unwinding into the system's message dispatch. They go to the
        // application, and the message returns 0.
        return WndProc(message, wParam, lParam);
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
    return 0;
}

// Every message of the toolkit's windows comes here: the control is read from
// the window's user data, which Wine keeps in the process, not from its
// property, which costs a call to the window server each time. While the
// window is created and destroyed the user data is empty and the property decides.
LRESULT CALLBACK TWinControl::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control) control = static_cast<TWinControl*>(GetPropW(window, kControlProperty));
    // WM_NCDESTROY is the window's last message. The property is removed and the control is not
    // called.
    if (!control || message == WM_NCDESTROY) {
        if (message == WM_NCDESTROY) RemovePropW(window, kControlProperty);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return control->Dispatch(message, wParam, lParam);
}

// Installed for the control's life: the control comes with every message.
LRESULT CALLBACK TWinControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR control) {
    // The last message is not passed to the control.
    if (message == WM_NCDESTROY) return DefSubclassProc(window, message, wParam, lParam);
    return reinterpret_cast<TWinControl*>(control)->Dispatch(message, wParam, lParam);
}

}  // namespace brenvik
