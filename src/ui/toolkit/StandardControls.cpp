/*
 * Registers the standard controls by kind name for stored designs and implements them. TButton is
 * a plain push button, while the check box, spin edit and pick list are TEntryControl widgets:
 * native Windows controls keep their keyboard and mouse behaviour but get a flat look painted over
 * them. TEntryControl finds a style controller by name in the owning form when it is first needed,
 * and supplies a border colour that turns hot while the mouse is in the control. State set before
 * the window exists is kept in fields and pushed into the native control in HandleCreated. Each
 * ApplyProperty reads its own design properties and hands any other name to its base class.
 */
#include "ui/toolkit/StandardControls.h"

#include <commctrl.h>

#include <algorithm>

#include "base/Cp1250.h"
#include "base/Exception.h"
#include "base/Text.h"
#include "ui/canvas/CanvasShapes.h"
#include "ui/canvas/GdiCanvas.h"
#include "ui/style/AcceleratorText.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TEditStyleController.h"

namespace brenvik {
namespace {

// In design pixels, as the system's own check box at 96 per inch.
constexpr int kCheckBoxSize = 13;
// Space between the box and the caption, in design pixels, scaled together with the box.
constexpr int kCheckBoxTextGap = 4;

}  // namespace

// Each kind name maps to a factory that creates a control under the given owner, so a stored
// design can name these kinds.
void RegisterStandardControls() {
    TForm::RegisterKind("TPanel", [](TComponent* owner) { return new TPanel(owner); });
    TForm::RegisterKind("TButton", [](TComponent* owner) { return new TButton(owner); });
    TForm::RegisterKind("TCheckBox", [](TComponent* owner) { return new TCheckBox(owner); });
    TForm::RegisterKind("TSpinEdit", [](TComponent* owner) { return new TSpinEdit(owner); });
    TForm::RegisterKind("TPickList", [](TComponent* owner) { return new TPickList(owner); });
    TForm::RegisterKind("TEditStyleController", [](TComponent* owner) { return new TEditStyleController(owner); });
}

TWinControl::CreateParams TButton::GetCreateParams() { return NativeControlParams(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP); }

void TButton::Click() {
    // The form's result changes only when there is an owner form and the button has a result other
    // than mrNone; the base Click then raises the click event.
    if (TForm* form = OwnerForm(); form && ModalResult != mrNone) form->ModalResult = ModalResult;
    TWinControl::Click();
}

void TButton::CommandNotify(WORD code) {
    // Other button notifications are ignored.
    if (code == BN_CLICKED) Click();
}

// ModalResult is read as an integer; every other property goes to TWinControl.
void TButton::ApplyProperty(const DesignProperty& property, TForm& form) {
    if (property.Name == "ModalResult")
        ModalResult = ParseInt(property.Value);
    else
        TWinControl::ApplyProperty(property, form);
}

void TEntryControl::ApplyProperty(const DesignProperty& property, TForm& form) {
    // Only the name is kept here; clearing the cached pointer forces StyleController to look the
    // name up again, so a controller created later in the design load is still found.
    if (property.Name != "StyleController") return TWinControl::ApplyProperty(property, form);
    styleControllerName_ = property.Value;
    styleController_ = nullptr;
}

TEditStyleController* TEntryControl::StyleController() const {
    // The lookup runs only while nothing is cached and a name is set. With no name and no pointer
    // the result is null, which gives the plain look.
    if (!styleController_ && !styleControllerName_.empty()) {
        TForm* form = OwnerForm();
        styleController_ = form ? dynamic_cast<TEditStyleController*>(form->FindComponent(styleControllerName_)) : nullptr;
        // A name that matches no component, or a component that is not a style controller, throws;
        // so does having no owner form.
        if (!styleController_) throw Exception(Name + ": style controller " + styleControllerName_ + " not found");
    }
    return styleController_;
}

TColor TEntryControl::BorderColor() const {
    TEditStyleController* controller = StyleController();
    // Border is told whether the mouse is inside, so the same controller gives a normal or a hot
    // colour.
    return (controller ? *controller : TEditStyleController::Plain()).Border(MouseInControl());
}

void TEntryControl::RepaintLook() {
    // FALSE skips erasing, because each flat painter covers the whole area.
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

TWinControl::CreateParams TCheckBox::GetCreateParams() { return NativeControlParams(WC_BUTTONW, BS_CHECKBOX | WS_TABSTOP); }

// Pushes a state set before the window existed into the native button, without raising OnChange.
void TCheckBox::HandleCreated() { SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0); }

void TCheckBox::SetChecked(bool checked) {
    // Setting the same state again does nothing: no message and no change event.
    if (checked == checked_) return;
    checked_ = checked;
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnChange) OnChange(this);
}

void TCheckBox::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return;
    // A BS_CHECKBOX button does not toggle itself, so the toggle is done here, raising OnChange
    // before the click event.
    SetChecked(!checked_);
    Click();
}

TCheckBox::Layout TCheckBox::LayOut(Canvas& canvas) {
    TSize client = ClientSize();
    int box = ScaleToScreen(kCheckBoxSize);
    canvas.SetFont(Font());
    // The caption is measured without its accelerator marker.
    TSize text = canvas.TextExtent(WithoutAccelerator(Caption()));
    // Example at 96 per inch with a client 20 high: the box is 13, so text starts at 17 and the
    // box top at (20 - 13) / 2 = 3.
    int textLeft = box + ScaleToScreen(kCheckBoxTextGap), boxTop = (client.Height - box) / 2,
        textTop = (client.Height - text.Height) / 2;
    return {{0, boxTop, box, boxTop + box}, {textLeft, textTop, textLeft + text.Width, textTop + text.Height}};
}

void TCheckBox::PaintFlat(Canvas& canvas) {
    TSize client = ClientSize();
    Layout layout = LayOut(canvas);
    // The background takes the parent's colour so the control blends in; with no parent it uses
    // its own.
    canvas.SetBrushColor(Parent() ? Parent()->Color : Color);
    canvas.FillRect({0, 0, client.Width, client.Height});
    // The native button reports pushed while the mouse is held down on it; the box then shows the
    // face colour.
    bool pushed = (SendMessageW(Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    canvas.SetBrushColor(Enabled() && !pushed ? clWindow : clBtnFace);
    canvas.SetPen(BorderColor(), 1);
    canvas.Rectangle(layout.Box);
    TColor ink = Enabled() ? clWindowText : clBtnShadow;
    if (SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED) {
        // A tick drawn in the box's own scale: from the left middle down, then up to the right.
        auto at = [&](int x, int y) {
            // MulDiv maps the 13-unit design grid onto the real box: in a 26-pixel box, at(3, 6)
            // lies 6 right and 12 down of its corner.
            return TPoint{layout.Box.Left + MulDiv(x, layout.Box.Width(), kCheckBoxSize),
                          layout.Box.Top + MulDiv(y, layout.Box.Height(), kCheckBoxSize)};
        };
        TPoint tick[] = {at(3, 6), at(5, 8), at(10, 3)};
        // The tick is at least one pixel wide at any scale.
        canvas.SetPen(ink, std::max(1, ScaleToScreen(2)));
        canvas.Polyline(tick);
    }
    TFontSpec font = Font();
    font.Color = Enabled() ? font.Color : clBtnShadow;
    canvas.SetFont(font);
    canvas.SetBrushColor(clNone);
    canvas.DrawText(Caption(), {layout.Text.Left, layout.Text.Top, layout.Text.Right + 1, layout.Text.Bottom},
                    tfSingleLine);
    // The focus rectangle is drawn only while the native button has the focus, one pixel around
    // the text, as MeasureText allows for.
    if (GetFocus() == Handle()) canvas.DrawFocusRect(layout.Text.Inflated(1));
}

// Custom draw lets the button keep all its behaviour; only what it paints is ours.
bool TCheckBox::NotifyReflected(NMHDR& header, LRESULT& result) {
    // Other notifications are left to the default handling.
    if (header.code != NM_CUSTOMDRAW) return false;
    auto& draw = reinterpret_cast<NMCUSTOMDRAW&>(header);
    if (draw.dwDrawStage != CDDS_PREERASE && draw.dwDrawStage != CDDS_PREPAINT) return false;
    GdiCanvas canvas(draw.hdc);
    PaintFlat(canvas);
    // CDRF_SKIPDEFAULT stops the native painting, so only the flat look shows.
    result = CDRF_SKIPDEFAULT;
    return true;
}

// Without custom draw (version 5 of the common controls) the flat box is
// painted here, and again at once after each message on which the native
// button paints straight onto the screen.
LRESULT TCheckBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        {
            GdiCanvas canvas(dc);
            PaintFlat(canvas);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erase is done; PaintFlat fills the whole client itself, so nothing flickers
        // underneath.
        return 1;
    case WM_MOUSEMOVE:
        // A mouse move matters only while the button holds the capture, because dragging in and
        // out changes its pushed state; other moves pass straight through.
        if (GetCapture() != Handle()) break;
        [[fallthrough]];
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED: {
        LRESULT result = TEntryControl::WndProc(message, wParam, lParam);
        // The native handling of these messages may paint the native look straight onto the
        // screen; RDW_UPDATENOW repaints the flat look at once, before returning.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    }
    }
    return TEntryControl::WndProc(message, wParam, lParam);
}

std::optional<TextRoom> TCheckBox::MeasureText(Canvas& canvas) {
    Layout layout = LayOut(canvas);
    TSize client = ClientSize();
    // The focus rectangle goes one pixel around the text.
    return TextRoom{{0, 0, client.Width, client.Height},
                    {layout.Text.Right + 1, std::max(layout.Box.Height(), layout.Text.Height() + 2)}};
}

void TCheckBox::ApplyProperty(const DesignProperty& property, TForm& form) {
    // While the design loads, the state is set without raising the change event.
    if (property.Name == "Checked") {
        checked_ = ParseBool(property.Value);
        // The state is resent to an existing window directly through HandleCreated, so OnChange is
        // not raised.
        if (HandleAllocated()) HandleCreated();
    } else if (property.Name == "OnChange") {
        // The handler is found on the form by the name given in the design.
        OnChange = form.HandlerNamed(property.Value);
    } else {
        TEntryControl::ApplyProperty(property, form);
    }
}

TWinControl::CreateParams TSpinEdit::GetCreateParams() { return NativeControlParams(WC_EDITW, ES_NUMBER | WS_BORDER | WS_TABSTOP); }

// Example with bounds 0..100: 150 gives 100 and -5 gives 0.
int TSpinEdit::Clamp(int value) const { return value < MinValue ? MinValue : value > MaxValue ? MaxValue : value; }

TSpinEdit::~TSpinEdit() {
    // The subclass holds this object's pointer, so it is removed before the object goes.
    if (spin_) RemoveWindowSubclass(spin_, ArrowsProc, 0);
}

void TSpinEdit::HandleCreated() {
    // The up-down is created at zero size under the edit's parent. Making the edit its buddy with
    // UDS_ALIGNRIGHT places and sizes it, and UDS_SETBUDDYINT has it write its position into the
    // edit as text.
    spin_ = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                            0, 0, 0, 0, GetParent(Handle()), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
    SendMessageW(spin_, UDM_SETRANGE32, MinValue, MaxValue);
    SendMessageW(spin_, UDM_SETPOS32, 0, value_);
    EnableWindow(spin_, Enabled());
    // The object's pointer rides with the subclass, so ArrowsProc can paint through it.
    SetWindowSubclass(spin_, ArrowsProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

// Whatever edge the native edit has is covered by the flat line: in the
// non-client area when it has one (a client edge), else over the border
// the edit draws on its own client area.
LRESULT TSpinEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCPAINT && message != WM_PAINT) return TEntryControl::WndProc(message, wParam, lParam);
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    // A window wider than its client means a non-client edge. Example: window 100 and client 96
    // leave 2 pixels a side.
    bool nonClientEdge = window.right - window.left > client.right;
    if (message == WM_NCPAINT && nonClientEdge) {
        HDC dc = GetWindowDC(Handle());
        {
            GdiCanvas canvas(dc);
            TRect frame{0, 0, window.right - window.left, window.bottom - window.top};
            canvas.SetBrushColor(clNone);
            canvas.SetPen(BorderColor(), 1);
            canvas.Rectangle(frame);
            canvas.SetPen(Enabled() ? clWindow : clBtnFace, 1);
            // In that example the outer line takes the border colour and inset 1 takes the field
            // colour, covering the rest of the native edge.
            for (int inset = 1; inset < (frame.Width() - client.right) / 2; ++inset) canvas.Rectangle(frame.Inflated(-inset));
        }
        ReleaseDC(Handle(), dc);
        return 0;
    }
    // WM_PAINT is first painted natively; the flat line then goes over the border the edit drew
    // inside its client.
    LRESULT result = TEntryControl::WndProc(message, wParam, lParam);
    if (message == WM_PAINT && !nonClientEdge) {
        HDC dc = GetDC(Handle());
        {
            GdiCanvas canvas(dc);
            canvas.SetBrushColor(clNone);
            canvas.SetPen(BorderColor(), 1);
            canvas.Rectangle({0, 0, client.right, client.bottom});
        }
        ReleaseDC(Handle(), dc);
    }
    return result;
}

void TSpinEdit::RepaintLook() {
    // RDW_FRAME brings a fresh WM_NCPAINT, so the non-client border picks up the new colour; the
    // arrows share that colour and are invalidated too.
    if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    if (spin_) InvalidateRect(spin_, nullptr, FALSE);
}

// The arrows as two flat buttons sharing the edit's border colour, each
// with a triangle pointing its way.
void TSpinEdit::PaintArrows(HDC dc) {
    RECT client;
    GetClientRect(spin_, &client);
    GdiCanvas canvas(dc);
    TRect area{0, 0, client.right, client.bottom};
    canvas.SetBrushColor(clBtnFace);
    canvas.SetPen(BorderColor(), 1);
    canvas.Rectangle(area);
    int middle = area.Height() / 2;
    // This line splits the area into the up and down buttons.
    canvas.Line({0, middle}, {area.Width(), middle});
    canvas.SetBrushColor(Enabled() ? clWindowText : clBtnShadow);
    // Example: arrows 16 wide and 20 high give half 4, centre 8 and middle 10, so the arrowheads
    // are placed at y 4 and y 13.
    int half = std::max(2, area.Width() / 4), centre = area.Width() / 2;
    FillArrowhead(canvas, centre, (middle - half) / 2 + 1, half, true);
    FillArrowhead(canvas, centre, middle + (area.Height() - middle + half) / 2 - half, half, false);
}

LRESULT CALLBACK TSpinEdit::ArrowsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    // PaintArrows fills the whole client, so erasing is skipped.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefSubclassProc(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // An exception must not leave the window procedure; it goes to the application's handler, and
    // EndPaint still runs.
    try {
        reinterpret_cast<TSpinEdit*>(self)->PaintArrows(dc);
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
    EndPaint(window, &paint);
    return 0;
}

std::optional<TextRoom> TSpinEdit::MeasureText(Canvas& canvas) {
    RECT text{};
    // EM_GETRECT gives the text area in the edit's client coordinates. It is mapped into the
    // parent's coordinates, then made relative to the control by subtracting Left and Top.
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    MapWindowPoints(Handle(), GetParent(Handle()), reinterpret_cast<POINT*>(&text), 2);
    canvas.SetFont(Font());
    return TextRoom{{text.left - Left(), text.top - Top(), text.right - Left(), text.bottom - Top()},
                    canvas.TextExtent(std::to_string(MaxValue))};
}

void TSpinEdit::BoundsChanged() {
    TWinControl::BoundsChanged();
    // Setting the buddy again realigns the arrows with the edit's new bounds.
    if (spin_) SendMessageW(spin_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
}

int TSpinEdit::Value() const {
    // Before the window exists the stored value is returned. After that the typed text is parsed
    // and clamped: "250" with bounds 0..100 gives 100, and text that does not parse gives
    // MinValue.
    if (!HandleAllocated()) return value_;
    int typed = 0;
    return TryParseInt32(Caption(), typed) ? Clamp(typed) : MinValue;
}

void TSpinEdit::SetValue(int value) {
    // Clamped against the bounds as they are now. A window that does not exist yet gets the value
    // later in HandleCreated.
    value_ = Clamp(value);
    if (spin_) SendMessageW(spin_, UDM_SETPOS32, 0, value_);
}

void TSpinEdit::SetEnabled(bool enabled) {
    TWinControl::SetEnabled(enabled);
    // The arrows are a separate window, so they are enabled on their own.
    if (spin_) EnableWindow(spin_, enabled);
}

// Value is clamped against the bounds read so far, so a design needs its bounds first for a value
// outside 0..100.
void TSpinEdit::ApplyProperty(const DesignProperty& property, TForm& form) {
    if (property.Name == "MinValue")
        MinValue = ParseInt(property.Value);
    else if (property.Name == "MaxValue")
        MaxValue = ParseInt(property.Value);
    else if (property.Name == "Value")
        SetValue(ParseInt(property.Value));
    else
        TEntryControl::ApplyProperty(property, form);
}

// CBS_DROPDOWN gives an editable field over the list, so any text can be typed.
TWinControl::CreateParams TPickList::GetCreateParams() { return NativeControlParams(WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP); }

void TPickList::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // FillList writes the current text back into the field after it refills the list.
    if (HandleAllocated()) FillList(Caption());
}

LRESULT TPickList::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = TEntryControl::WndProc(message, wParam, lParam);
    // Drawn after the native paint so the flat border lies on top of it.
    if (message == WM_PAINT) PaintFlat();
    return result;
}

void TPickList::PaintFlat() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // If the combo box reports no information, nothing is drawn over it.
    if (!GetComboBoxInfo(Handle(), &info)) return;
    HDC dc = GetDC(Handle());
    {
        GdiCanvas canvas(dc);
        TSize client = ClientSize();
        TRect all{0, 0, client.Width, client.Height};
        canvas.SetBrushColor(clNone);
        // The sunken edge gives way to one flat line; the field's colour fills the rest of it.
        canvas.SetPen(Enabled() ? clWindow : clBtnFace, 1);
        // The inner ring takes the field's colour and the outer line the border colour.
        canvas.Rectangle(all.Inflated(-1));
        canvas.SetPen(BorderColor(), 1);
        canvas.Rectangle(all);
        bool pressed = (info.stateButton & STATE_SYSTEM_PRESSED) != 0;
        // The button runs from the native button's left edge and stays one pixel inside the border
        // at the top, bottom and right.
        TRect button{info.rcButton.left, 1, client.Width - 1, client.Height - 1};
        canvas.SetBrushColor(pressed ? clBtnShadow : clBtnFace);
        canvas.FillRect(button);
        // This uses the border pen, giving a separator line just left of the button.
        canvas.Line({button.Left - 1, 1}, {button.Left - 1, client.Height - 1});
        canvas.SetBrushColor(Enabled() ? clWindowText : clBtnShadow);
        int half = std::max(2, button.Width() / 4);
        // Example: a client 21 high and a button 17 wide give half 4, drawn at y (21 - 4) / 2 = 8.
        FillArrowhead(canvas, (button.Left + button.Right) / 2, (client.Height - half) / 2, half, false);
    }
    ReleaseDC(Handle(), dc);
}

std::optional<TextRoom> TPickList::MeasureText(Canvas& canvas) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The struct starts zeroed, so a failed call leaves an empty room. The room is the field's
    // item rectangle; the need is the current caption.
    GetComboBoxInfo(Handle(), &info);
    canvas.SetFont(Font());
    const RECT& item = info.rcItem;
    return TextRoom{{item.left, item.top, item.right, item.bottom}, canvas.TextExtent(Caption())};
}

// A combo box does not take its field's text from its creation: the text
// given before the window existed is put there.
void TPickList::HandleCreated() { FillList(TControl::Caption()); }

void TPickList::FillList(const std::string& text) {
    // Items are added in order, each converted from Windows-1250 to UTF-16, and duplicates are
    // kept; the text is set last.
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    for (const auto& item : items_)
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromCp1250(item).c_str()));
    SetWindowTextW(Handle(), WideFromCp1250(text).c_str());
}

}  // namespace brenvik
