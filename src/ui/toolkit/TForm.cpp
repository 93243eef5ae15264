/*
 * Builds a top-level window from a stored design and runs its life. ReadDesign creates each
 * entry's component through a factory registered by kind, parents the controls and applies their
 * properties. It then runs the deferred fixups and lays out the whole tree. The window is made
 * only at HandleNeeded, so the size, position, icons and styles gathered from the design go into
 * the first creation call; HandleCreated then corrects the frame. The window procedure keeps the
 * stored bounds in step with system moves and steers the keyboard back to the last focused
 * control.
 */
#include "ui/toolkit/TForm.h"

#include <optional>

#include "base/Exception.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TextLayoutReport.h"

namespace brenvik {

TForm::TForm(TComponent* owner, std::string className) : TWinControl(owner), className_(std::move(className)) {
    // Forms start hidden; Show makes them visible.
    SetVisible(false);
    TApplication::Instance().FormCreated(this);
}

TForm::~TForm() {
    *link_ = nullptr;
    TApplication::Instance().FormDestroyed(this);
}

std::map<std::string, TForm::Factory>& TForm::Kinds() {
    // A function-local static, so registrations made during static initialisation find the map
    // already constructed.
    static std::map<std::string, Factory> kinds;
    return kinds;
}

// A later registration of the same kind replaces the earlier factory.
void TForm::RegisterKind(const std::string& kind, Factory factory) { Kinds()[kind] = std::move(factory); }

void TForm::LoadDesign(const FormDesign& design) {
    ReadDesign(design);
    HandleNeeded();
}

void TForm::ReadDesign(const FormDesign& design) {
    // While this object lives, DesignLoading::Active() is true, so Realign returns at once and
    // ResolveLater queues its fixups.
    std::optional<DesignLoading> loading(std::in_place);
    // Fixups left from an earlier read are dropped.
    fixups_.clear();
    for (const auto& entry : design) {
        // The entry carrying the form's own name sets the form's properties instead of creating a
        // component.
        if (entry.Name == Name) {
            for (const auto& property : entry.Properties) ApplyProperty(property, *this);
            continue;
        }
        auto kind = Kinds().find(entry.Kind);
        // An unknown kind stops the read with an exception. Entries before it have already been
        // created and applied.
        if (kind == Kinds().end()) throw Exception("Class " + entry.Kind + " not found");
        TComponent* component = kind->second(this);
        component->Name = entry.Name;
        // Non-visual components (a style controller) have no parent.
        if (auto* control = dynamic_cast<TControl*>(component)) {
            TWinControl* parent = this;
            // An empty parent, or the form's own name, means the form itself. Any other parent
            // must appear earlier in the design and must be a windowed control.
            if (!entry.Parent.empty() && entry.Parent != Name) {
                parent = dynamic_cast<TWinControl*>(FindComponent(entry.Parent));
                if (!parent) throw Exception(entry.Name + ": parent " + entry.Parent + " not found");
            }
            // The parent is set before the properties, so ParentFont and alignment act relative to
            // the right parent.
            control->SetParent(parent);
        }
        for (const auto& property : entry.Properties) component->ApplyProperty(property, *this);
    }
    // The queue is moved into a temporary first, so a fixup that queues another cannot disturb the
    // loop.
    for (const auto& fixup : std::vector<std::function<void()>>(std::move(fixups_))) fixup();
    // Loading must end before RealignTree, because Realign does nothing while it is active.
    loading.reset();
    RealignTree();
}

void TForm::ResolveLater(std::function<void()> fixup) {
    // Outside a design read the fixup runs immediately.
    if (DesignLoading::Active())
        fixups_.push_back(std::move(fixup));
    else
        fixup();
}

void TForm::AfterConstruction() {
    try {
        if (OnCreate) OnCreate(this);
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
    // Runs even after OnCreate has thrown.
    HandleNeeded();
}

void TForm::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
}

void TForm::RegisterHandler(const std::string& name, TNotifyEvent handler) { handlers_[name] = std::move(handler); }

TNotifyEvent TForm::HandlerNamed(const std::string& name) {
    // The lambda captures the name, not the handler. A missing name throws only when the event
    // fires, not at load.
    return [this, name](TObject* sender) {
        auto it = handlers_.find(name);
        if (it == handlers_.end()) throw Exception("Handler " + name + " not found in " + Name);
        it->second(sender);
    };
}

void TForm::ApplyProperty(const DesignProperty& property, TForm& form) {
    const std::string& value = property.Value;
    if (property.Name == "ClientSize") {
        // ClientSize holds width,height. Prefixing 0,0, lets ParseBounds read it as a rectangle,
        // which is then scaled.
        TRect size = ScaleToScreen(ParseBounds("0,0," + value));
        // This flag tells GetCreateParams and HandleCreated to put the frame around this size.
        clientSized_ = true;
        SetClientSize({size.Width(), size.Height()});
    } else if (property.Name == "Position") {
        // Both values centre on the screen's work area; the owner form plays no part.
        centred_ = value == "poScreenCenter" || value == "poOwnerFormCenter";
    } else if (property.Name == "BorderStyle") {
        dialogBorder_ = value == "bsDialog";
    } else if (property.Name == "AlphaBlend") {
        SetAlphaBlend(ParseBool(value));
    } else if (property.Name == "AlphaBlendValue") {
        SetAlphaBlendValue(static_cast<std::uint8_t>(ParseInt(value)));
    } else if (property.Name == "Icon") {
        // The number of an icon among the program's resources, in the sizes the system shows.
        auto load = [id = ParseInt(value)](int size) {
            // LR_SHARED lets the system keep the loaded icons, so they are never destroyed here.
            return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size,
                                                 size, LR_SHARED));
        };
        icon_ = load(GetSystemMetrics(SM_CXICON));
        smallIcon_ = load(GetSystemMetrics(SM_CXSMICON));
        // Before the window exists, the icons go into the window class instead.
        if (HandleAllocated()) ShowIconsByMessage();
    } else if (property.Name == "OnCreate") {
        OnCreate = HandlerNamed(value);
    } else if (property.Name == "OnShow") {
        OnShow = HandlerNamed(value);
    } else if (property.Name == "OnHide") {
        OnHide = HandlerNamed(value);
    } else if (property.Name == "OnDestroy") {
        OnDestroy = HandlerNamed(value);
    } else if (property.Name == "OnClose") {
        // The wrapper never touches the action, so a design handler leaves the default caHide in
        // place.
        OnClose = [handler = HandlerNamed(value)](TObject* sender, TCloseAction&) { handler(sender); };
    } else {
        TWinControl::ApplyProperty(property, form);
    }
}

TWinControl::CreateParams TForm::GetCreateParams() {
    CreateParams params;
    params.ClassName = std::wstring(className_.begin(), className_.end());  // class names are ASCII
    params.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (dialogBorder_ ? 0 : WS_MINIMIZEBOX);
    // The layered style is part of creation when alpha blending was set before the window existed.
    params.ExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | (alphaBlend_ ? WS_EX_LAYERED : 0);
    params.Icon = icon_;
    params.SmallIcon = smallIcon_;
    // Made at its final size and place: moving a top-level window afterwards
    // costs the window system as much again.
    if (clientSized_) {
        // At this point Width and Height hold the client size, so the frame is added. For example,
        // a 400x300 client with a 16x39 frame gives a 416x339 window.
        const TSize frame = FrameSize(params.Style, params.ExStyle);
        TRect bounds{Left(), Top(), Left() + Width() + frame.Width, Top() + Height() + frame.Height};
        // Centring uses the full window size, frame included.
        if (centred_) bounds = CentredOnWorkArea(bounds.Width(), bounds.Height());
        params.Bounds = bounds;
    }
    return params;
}

TSize TForm::FrameSize(DWORD style, DWORD exStyle) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void TForm::HandleCreated() {
    // Until the window existed its size was that of its client area (the
    // design's, with whatever changed it since). The window was made with the
    // frame the system computes around it; where the real frame differs, this
    // makes up for it.
    if (clientSized_) {
        const CreateParams params = GetCreateParams();  // the styles the window was made with
        const TSize frame = FrameSize(params.Style, params.ExStyle);
        // Width and Height now hold the window size. Subtracting the computed frame gives back the
        // client size, and SetClientSize then resizes using the frame measured from the real
        // window.
        SetClientSize({Width() - frame.Width, Height() - frame.Height});
    }
    // A class registered before by a form without these icons keeps its own.
    if (icon_ && reinterpret_cast<HICON>(GetClassLongPtrW(Handle(), GCLP_HICON)) != icon_) ShowIconsByMessage();
}

void TForm::ShowIconsByMessage() {
    // The large and small icons are sent separately, each in its own size.
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

void TForm::Show() {
    HandleNeeded();
    if (centred_) {
        // A form is centred here as well, because one without a design ClientSize got no bounds at
        // creation.
        SetBounds(CentredOnWorkArea(Width(), Height()));
        centred_ = false;  // only the first show centres
    }
    // Returns before OnShow when the form is already shown, so OnShow fires once per showing.
    if (Visible() && IsWindowVisible(Handle())) return;
    if (OnShow) OnShow(this);
    // Shown and activated at once: a window already visible is not activated by showing it.
    ShowWindow(Handle(), SW_SHOW);
    // SetVisible comes after ShowWindow, so its own SW_SHOWNA finds the window already visible.
    SetVisible(true);
    // Focus is restored only when the form became active and no child already holds the keyboard.
    if (GetActiveWindow() == Handle() && !IsChild(Handle(), GetFocus())) RestoreFocus();
}

TRect TForm::CentredOnWorkArea(int width, int height) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // For example, with a work area 1920 wide from 0 and a window 400 wide, left = (1920 - 400) /
    // 2 = 760.
    int left = work.left + (work.right - work.left - width) / 2;
    int top = work.top + (work.bottom - work.top - height) / 2;
    return {left, top, left + width, top + height};
}

bool TForm::RestoreFocus() {
    HWND target = lastFocus_;
    // A remembered control that has left the form, or is hidden or disabled, gives way to the
    // first tab stop.
    if (!target || !IsChild(Handle(), target) || !IsWindowVisible(target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (target) ::SetFocus(target);
    // Returns false when no control can take focus, letting WM_ACTIVATE fall through to the
    // default.
    return target != nullptr;
}

void TForm::Hide() {
    // Returns before OnHide when the form is already hidden.
    if (!Visible()) return;
    SetVisible(false);
    if (OnHide) OnHide(this);
}

void TForm::Close() {
    // caHide is the default. OnClose may set caNone to keep the form open; any other action hides
    // it or ends the application.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    // Closing the main form terminates the application instead of hiding it.
    if (TApplication::Instance().MainForm() == this)
        TApplication::Instance().Terminate();
    else
        Hide();
}

void TForm::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyLayering();
}

void TForm::SetAlphaBlendValue(std::uint8_t value) {
    alphaBlendValue_ = value;
    ApplyLayering();
}

void TForm::ApplyLayering() {
    // Before the window exists, GetCreateParams picks the setting up.
    if (!HandleAllocated()) return;
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    if (alphaBlend_) {
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, style | WS_EX_LAYERED);
        SetLayeredWindowAttributes(Handle(), 0, alphaBlendValue_, LWA_ALPHA);
    } else if (style & WS_EX_LAYERED) {
        // After the layered style is removed, the full redraw (frame and children included)
        // repaints the window in its normal form.
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Text layout requests are answered before any other message. The requesting window comes in
    // wParam.
    if (IsTextLayoutRequest(message)) {
        AnswerTextLayoutRequest(*this, reinterpret_cast<HWND>(wParam));
        return 1;
    }
    switch (message) {
    case WM_CLOSE:
        // Close runs so that OnClose can keep the form. Returning 0 keeps DefWindowProc from
        // destroying the window.
        Close();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // On deactivation the focused child is remembered for RestoreFocus.
            HWND focus = GetFocus();
            if (IsChild(Handle(), focus)) lastFocus_ = focus;
            break;
        }
        // The keyboard goes straight to the control: the default would give
        // it to the form first, which passes it on, a second change of focus.
        if (!HIWORD(wParam) && RestoreFocus()) return 0;
        break;
    case WM_SETFOCUS:
        // The form never keeps the keyboard itself; it hands focus to a child.
        RestoreFocus();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        // Keep the stored bounds in step with moves made by the user or the system.
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // Only moves and resizes are handled; changes of z-order alone are skipped.
        if (!(position->flags & SWP_NOMOVE) || !(position->flags & SWP_NOSIZE)) {
            RECT window;
            GetWindowRect(Handle(), &window);
            TRect now{window.left, window.top, window.right, window.bottom};
            // Comparing first leaves the bounds alone when nothing has changed.
            if (now != BoundsRect()) SetBoundsSilently(now);
        }
        break;
    }
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

}  // namespace brenvik
