/*
 * Draws a flat push button on top of a system "Button" window. The window procedure takes over
 * painting and the button messages, tracking hover (hot_), focus, mouse capture and a three-way
 * state, and each change invalidates the window. Painting goes through an off-screen bitmap in
 * PaintBuffered and then Render, which first brings the state in line with the enabled flag, then
 * picks colours, frames and the centred caption. Mouse release, space key and BM_CLICK all end in
 * Click, which either opens the attached popup menu below the button or hands ModalResult to the
 * enclosing form before the base click.
 */
#include "ui/style/TFlatButton.h"

#include "ui/canvas/GdiCanvas.h"
#include "ui/style/AcceleratorText.h"
#include "ui/toolkit/DesignValues.h"
#include "ui/toolkit/Scaling.h"

namespace brenvik {
namespace {

const char kButtonFace[] = "Arial Unicode MS";
constexpr int kFocusInset = 3;
constexpr TColor kHotCaptionWithoutBorder = RGBColor(255, 223, 127);

void Frame(Canvas& canvas, const TRect& rect, TColor color) {
    canvas.SetBrushColor(clNone);
    canvas.SetPen(color, 1);
    canvas.Rectangle(rect);
}

}  // namespace

TFlatButton::TFlatButton(TComponent* owner) : TWinControl(owner) {
    TFontSpec font = Font();
    font.Name = kButtonFace;
    SetFont(font);
    // 80 by 23 design units, scaled for the screen.
    SetBounds(ScaleToScreen(TRect{0, 0, 80, 23}));
}

void TFlatButton::SetParent(TWinControl* parent) {
    TWinControl::SetParent(parent);
    // The colour is copied when the parent is set; later changes to the parent's colour are not
    // followed.
    if (parent) Color = parent->Color;
}

TWinControl::CreateParams TFlatButton::GetCreateParams() {
    return NativeControlParams(L"Button", BS_PUSHBUTTON | WS_TABSTOP);
}

TForm* TFlatButton::ParentForm() const {
    for (TWinControl* parent = Parent(); parent; parent = parent->Parent())
        if (auto* form = dynamic_cast<TForm*>(parent)) return form;
    // When no parent is a form, the owner's form is used.
    return OwnerForm();
}

void TFlatButton::Click() {
    if (PopupMenu) {
        RECT window;
        GetWindowRect(Handle(), &window);
        PopupMenu->PopupComponent = this;
        // The menu opens at the button's bottom-left corner in screen coordinates; ModalResult and
        // the base click are skipped.
        PopupMenu->Popup(window.left, window.bottom);
        return;
    }
    if (TForm* form = ParentForm()) form->ModalResult = ModalResult;
    TWinControl::Click();
}

void TFlatButton::SetCaption(const std::string& caption) {
    TWinControl::SetCaption(caption);
    Repaint();
}

void TFlatButton::ApplyProperty(const DesignProperty& property, TForm& form) {
    const std::string& value = property.Value;
    if (property.Name == "ModalResult")
        ModalResult = ParseInt(value);
    else if (property.Name == "ColorFocused")
        ColorFocused = ParseColor(value);
    else if (property.Name == "ColorDown")
        ColorDown = ParseColor(value);
    else if (property.Name == "ColorBorder")
        ColorBorder = ParseColor(value);
    else if (property.Name == "ColorShadow")
        ColorShadow = ParseColor(value);
    else if (property.Name == "DisableBorder")
        DisableBorder = ParseBool(value);
    else
        TWinControl::ApplyProperty(property, form);
}

void TFlatButton::Repaint() {
    // FALSE asks for no erase, since Render fills the whole client area.
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TFlatButton::SetState(TFlatButtonState state) {
    if (state == state_) return;
    state_ = state;
    Repaint();
}

bool TFlatButton::Inside(LPARAM lParam) const {
    // Coordinates are signed: under capture the cursor can be left of or above the window, e.g. x
    // = -5 arrives as low word 0xFFFB and the short cast turns it back into -5.
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    TSize size = ClientSize();
    return x >= 0 && y >= 0 && x < size.Width && y < size.Height;
}

void TFlatButton::MouseMoved(LPARAM lParam) {
    // TrackMouseEvent is armed once per entry; WM_MOUSELEAVE clears mouseInside_ so the next move
    // arms it again.
    if (!mouseInside_) {
        mouseInside_ = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&track);
        if (Enabled()) {
            hot_ = true;
            Repaint();
        }
    }
    // While the button holds capture, the pressed look follows the pointer in and out without
    // ending the press.
    if (capturing_) SetState(Inside(lParam) ? TFlatButtonState::Pressed : TFlatButtonState::Up);
}

void TFlatButton::ButtonDown() {
    if (!Enabled()) return;
    state_ = TFlatButtonState::Pressed;
    Repaint();
    capturing_ = true;
    // Capture makes the matching button-up arrive here even when the mouse is released outside the
    // window.
    SetCapture(Handle());
    ::SetFocus(Handle());
}

void TFlatButton::ButtonUp(LPARAM lParam) {
    if (!capturing_) return;
    capturing_ = false;
    ReleaseCapture();
    state_ = TFlatButtonState::Up;
    hot_ = false;
    Repaint();
    // Click happens only when released over the button, so dragging off cancels the press.
    if (Inside(lParam)) {
        Click();
    } else {
        mouseInside_ = false;  // it is gone: coming back is an enter again
    }
}

LRESULT TFlatButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        PaintBuffered(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; PaintBuffered covers all of it.
        return 1;
    // The system button would paint itself at once on these: only its own
    // bookkeeping is kept, and the flat look is painted again.
    case WM_SETTEXT:
    case WM_UPDATEUISTATE: {
        // Default handling stores the text or UI state without the button class's own painting.
        LRESULT result = DefWindowProcW(Handle(), message, wParam, lParam);
        Repaint();
        return result;
    }
    case BM_SETSTATE:
    case BM_SETSTYLE:
        // Swallowed so the system button never redraws its own pressed or styled look.
        return 0;
    case WM_GETDLGCODE:
        // Tells the dialog manager the window is a button.
        return DLGC_BUTTON;
    case BM_CLICK:  // the dialog manager's mnemonics, and programs driving the window
        if (Enabled()) Click();
        return 0;
    case WM_MOUSEMOVE:
        MouseMoved(lParam);
        return 0;
    case WM_MOUSELEAVE:
        mouseInside_ = false;
        if (Enabled() && !capturing_) {
            hot_ = false;
            Repaint();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown();
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken away (a menu, another window): the press is off.
        if (capturing_ && reinterpret_cast<HWND>(lParam) != Handle()) {
            capturing_ = false;
            hot_ = false;
            SetState(TFlatButtonState::Up);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam != VK_SPACE) break;
        // Space shows the press; the click follows on key up.
        SetState(TFlatButtonState::Pressed);
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE) break;
        state_ = TFlatButtonState::Up;
        // state_ is set directly, so the Repaint after Click draws the released look once.
        Click();
        Repaint();
        return 0;
    case WM_SETFOCUS:
        if (Enabled()) {
            focused_ = true;
            Repaint();
        }
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        Repaint();
        return 0;
    case WM_ENABLE:
        // Enabling sets no state: Render turns Disabled back into Up on the next paint.
        if (!wParam) {
            hot_ = false;
            state_ = TFlatButtonState::Disabled;
        }
        Repaint();
        return 0;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

void TFlatButton::PaintBuffered(HDC dc) {
    TSize size = ClientSize();
    // A zero-sized client has no bitmap to create and nothing to copy.
    if (size.Width <= 0 || size.Height <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, size.Width, size.Height);
    HGDIOBJ original = SelectObject(memory, bitmap);
    {
        // The canvas lives in its own scope, so it is gone before the bitmap is copied out and
        // deselected.
        GdiCanvas canvas(memory);
        Render(canvas);
    }
    BitBlt(dc, 0, 0, size.Width, size.Height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, original);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void TFlatButton::Render(Canvas& canvas) {
    // The state follows the Enabled flag at paint time, whatever messages came before.
    if (!Enabled()) {
        state_ = TFlatButtonState::Disabled;
        hot_ = false;
    } else if (state_ == TFlatButtonState::Disabled) {
        state_ = TFlatButtonState::Up;
    }
    TSize size = ClientSize();
    TRect client{0, 0, size.Width, size.Height};

    TColor background = Color;
    // The hot background applies only when not pressed; a pressed button takes ColorDown whether
    // hot or not.
    if (state_ == TFlatButtonState::Up && hot_) background = ColorFocused;
    if (state_ == TFlatButtonState::Pressed) background = ColorDown;
    canvas.SetBrushColor(background);
    canvas.FillRect(client);

    switch (state_) {
    case TFlatButtonState::Up:
        if (hot_)
            Frame(canvas, client, ColorShadow);
        else if (!DisableBorder)
            Frame(canvas, client, ColorBorder);
        break;
    case TFlatButtonState::Disabled:
        if (!DisableBorder) Frame(canvas, client, ColorBorder);
        break;
    case TFlatButtonState::Pressed:
        if (!DisableBorder) Frame(canvas, client, ColorShadow);
        break;
    }
    // Focus adds an outline kFocusInset pixels in and a two-pixel ColorShadow edge, drawn over any
    // state frame.
    if (focused_ && !DisableBorder) {
        Frame(canvas, client.Inflated(-kFocusInset), ColorBorder);
        Frame(canvas, client, ColorShadow);
        Frame(canvas, client.Inflated(-1), ColorShadow);
    }

    TFontSpec font = Font();
    if (state_ == TFlatButtonState::Disabled)
        font.Color = clBtnShadow;
    else if (hot_ && DisableBorder)
        font.Color = kHotCaptionWithoutBorder;
    canvas.SetFont(font);
    canvas.SetBrushColor(clNone);
    std::string caption = Caption();
    TSize extent = canvas.TextExtent(WithoutAccelerator(caption));
    // Centred: an 80 by 23 client with a 40 by 13 caption gives left 20 and top 5.
    int left = (size.Width - extent.Width) / 2, top = (size.Height - extent.Height) / 2;
    // The extent is measured without the accelerator marker, while the full caption is passed to
    // DrawText.
    canvas.DrawText(caption, {left, top, left + extent.Width + 1, top + extent.Height}, tfSingleLine);
}

// The caption is centred; it must stay inside the focus outline.
std::optional<TextRoom> TFlatButton::MeasureText(Canvas& canvas) {
    canvas.SetFont(Font());
    TSize size = ClientSize();
    // The room is the client rect Inflated by -kFocusInset, the same rect the focus outline uses.
    return TextRoom{TRect{0, 0, size.Width, size.Height}.Inflated(-kFocusInset), canvas.TextExtent(WithoutAccelerator(Caption()))};
}

}  // namespace brenvik
