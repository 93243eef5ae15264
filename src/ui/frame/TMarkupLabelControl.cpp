/*
 * Hosts a markup label in a windowless toolkit control. Bounds, font, paint, mouse input and
 * design properties are passed on to the label. The label calls back through the host methods to
 * invalidate parts of the parent, read and set the cursor, and measure text on a memory device
 * context. The picture loader and icon source are members built before the label that uses them.
 */
#include "ui/frame/TMarkupLabelControl.h"

#include <cstdlib>

#include "ui/frame/ShellOpen.h"
#include "ui/toolkit/DesignValues.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/TForm.h"
#include "ui/toolkit/TWinControl.h"

namespace brenvik {

void RegisterFrameControls() {
    // Lets designs create this control under the kind name TMarkupLabel.
    TForm::RegisterKind("TMarkupLabel", [](TComponent* owner) { return new TMarkupLabelControl(owner); });
}

TMarkupLabelControl::TMarkupLabelControl(TComponent* owner)
    : TControl(owner), measureDc_(CreateCompatibleDC(nullptr)),
      measureCanvas_(std::make_unique<GdiCanvas>(measureDc_)), label_(*this, loader_, &icons_) {
    label_.OpenAddress = ShellOpenAddress;
}

TMarkupLabelControl::~TMarkupLabelControl() {
    // The canvas goes first: it selects the context's own objects back, which needs the context
    // still alive.
    measureCanvas_.reset();
    DeleteDC(measureDc_);
}

void TMarkupLabelControl::BoundsChanged() { label_.SetBounds(BoundsRect()); }

// Markup sizes fonts in points ("<FONT SIZE>"): a design's pixel height
// becomes the point size it has at 96 per inch.
void TMarkupLabelControl::FontChanged() {
    TFontSpec font = Font();
    // For example, -11 at 96 per inch becomes MulDiv(11, 72, 96) = 8 points.
    if (font.Height) font.Size = MulDiv(std::abs(font.Height), 72, kDesignPixelsPerInch);
    font.Height = 0;
    label_.Font = font;
    label_.Invalidate();
}

void TMarkupLabelControl::Paint(Canvas& canvas) { label_.Paint(canvas); }

std::optional<TextRoom> TMarkupLabelControl::MeasureText(Canvas& canvas) {
    auto [room, needed] = label_.MeasureText(canvas);
    return TextRoom{room, needed};
}
void TMarkupLabelControl::MouseMove(TPoint point) { label_.MouseMove(point); }
void TMarkupLabelControl::MouseLeave() { label_.MouseLeave(); }

void TMarkupLabelControl::Click() {
    // The click is first given to the label at the last mouse position, so it can act on what lies
    // under it, and then to the base click.
    label_.MouseDown(label_.MousePos());
    TControl::Click();
}

void TMarkupLabelControl::ApplyProperty(const DesignProperty& property, TForm& form) {
    const std::string& value = property.Value;
    if (property.Name == "Transparent")
        label_.Transparent = ParseBool(value);
    else if (property.Name == "AutoSizing")
        label_.SetAutoSizing(ParseBool(value));
    else if (property.Name == "Ellipsis")
        label_.SetEllipsis(ParseBool(value));
    else if (property.Name == "URLColor")
        label_.SetURLColor(ParseColor(value));
    else if (property.Name == "MarkupText")
        label_.SetMarkupText(value);
    else
        TControl::ApplyProperty(property, form);
}

void TMarkupLabelControl::InvalidateRect(const TRect& rect) {
    // With no parent window there is nothing to invalidate. The rectangle is in the parent's
    // client coordinates, as the label's bounds are.
    if (!Parent() || !Parent()->HandleAllocated()) return;
    RECT area{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::InvalidateRect(Parent()->Handle(), &area, TRUE);
}

TPoint TMarkupLabelControl::CursorPos() const {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without a parent window, the position stays in screen coordinates.
    if (Parent() && Parent()->HandleAllocated()) ScreenToClient(Parent()->Handle(), &cursor);
    return {cursor.x, cursor.y};
}

// Any cursor other than the hand point gives 0.
void TMarkupLabelControl::SetCursor(TCursor cursor) { Cursor = cursor == TCursor::crHandPoint ? 32649 : 0; }

Canvas& TMarkupLabelControl::MeasureCanvas() { return *measureCanvas_; }

}  // namespace brenvik
