/*
 * Holds the state that every control shares (parent, bounds, alignment, visibility, font and
 * caption) and keeps the parent in step when any of it changes. The setters skip work on unchanged
 * values. They repaint the old and new area through the parent's window and ask an aligning parent
 * to lay out again. The font follows the parent while ParentFont is set, and SetFont turns that
 * off. ApplyProperty maps each design property name to a setter and passes unknown names on to
 * TComponent.
 */
#include "ui/toolkit/TControl.h"

#include "base/Cp1250.h"
#include "base/Exception.h"
#include "ui/style/AcceleratorText.h"
#include "ui/toolkit/DesignValues.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/TApplication.h"
#include "ui/toolkit/TForm.h"
#include "ui/toolkit/TWinControl.h"

namespace brenvik {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // The application is told first, while the control is still whole. The parent then drops it,
    // so its list and mouse tracking no longer point here.
    TApplication::Instance().ControlDestroyed(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetMouseInControl(bool inside) {
    if (inside == mouseInControl_) return;
    mouseInControl_ = inside;
    MouseInControlChanged();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // The control leaves the old parent before the new one inserts it, so it sits in at most one
    // parent's list. The new parent may create the child's window at once.
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) parent_->InsertControl(this);
    // Runs after the change, so a control moved under a parent with another font takes that font
    // on when ParentFont is set.
    FollowParentFont();
}

void TControl::FollowParentFont() {
    // Nothing happens when the fonts already match, so FontChanged fires only on a real change. A
    // parent's FontChanged calls this for each child.
    if (!ParentFont || !parent_ || parent_->Font() == font_) return;
    font_ = parent_->Font();
    FontChanged();
}

void TControl::SetFont(const TFontSpec& font) {
    // An explicit font stops following the parent, even when it equals the current font.
    ParentFont = false;
    if (font == font_) return;
    font_ = font;
    FontChanged();
}

void TControl::SetBounds(const TRect& bounds) {
    if (bounds == bounds_) return;
    // Invalidating before and after the move repaints both the area left and the area taken.
    Invalidate();
    bounds_ = bounds;
    BoundsChanged();
    Invalidate();
    // Only aligned controls make the parent lay out again; an alNone control keeps the bounds it
    // was given.
    if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetAlign(TAlign align) {
    // Unlike the other setters this has no equality check, so the parent realigns even for an
    // unchanged value.
    align_ = align;
    if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Invalidate();
    if (parent_) {
        parent_->Invalidate();
        // An aligned control that is shown or hidden changes the space left to its siblings, so
        // they are laid out again.
        if (align_ != TAlign::alNone) parent_->Realign();
    }
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
    caption_ = caption;
    Invalidate();
}

void TControl::Invalidate() {
    // Bounds are in the parent's client coordinates, so the parent's window is the one
    // invalidated. Without that window there is nothing to repaint.
    if (!parent_ || !parent_->HandleAllocated()) return;
    TRect r = bounds_;
    RECT area{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(parent_->Handle(), &area, TRUE);
}

// Walks the owner chain, not the parent chain, and returns the nearest form, or null when no owner
// is a form.
TForm* TControl::OwnerForm() const {
    for (TComponent* owner = Owner(); owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TForm*>(owner)) return form;
    return nullptr;
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

bool TControl::IsAccelerator(wchar_t key) const {
    // The marked letter is widened from code page 1250 and upper-cased together with the key, so a
    // caption marked with s matches both 's' and 'S'. The size check rejects a letter that does
    // not widen to exactly one character.
    char marked = AcceleratorChar(Caption());
    if (!marked || !key) return false;
    std::wstring pair = WideFromCp1250(std::string(1, marked)) + key;
    CharUpperBuffW(pair.data(), static_cast<DWORD>(pair.size()));
    return pair.size() == 2 && pair[0] == pair[1];
}

void TControl::ApplyProperty(const DesignProperty& property, TForm& form) {
    const std::string& value = property.Value;
    if (property.Name == "Bounds") {
        // Design bounds are scaled to the screen before they are applied.
        SetBounds(ScaleToScreen(ParseBounds(value)));
    } else if (property.Name == "Align") {
        SetAlign(ParseAlign(value));
    } else if (property.Name == "Anchors") {
        Anchors = ParseAnchors(value);
    } else if (property.Name == "Visible") {
        SetVisible(ParseBool(value));
    } else if (property.Name == "Enabled") {
        SetEnabled(ParseBool(value));
    } else if (property.Name == "Caption") {
        SetCaption(value);
    } else if (property.Name == "Hint") {
        Hint = value;
    } else if (property.Name == "Color") {
        Color = ParseColor(value);
    } else if (property.Name == "Cursor") {
        Cursor = value == "crHandPoint" ? 32649 : 0;  // IDC_HAND
    } else if (property.Name == "FontName" || property.Name == "FontHeight" || property.Name == "FontStyle") {
        // Each font property changes one field of a copy of the current font, so they may come in
        // any order. Each one goes through SetFont, which also turns ParentFont off.
        TFontSpec font = font_;
        if (property.Name == "FontName")
            font.Name = value;
        else if (property.Name == "FontHeight")  // pixels at 96 per inch; the canvas scales them
            font.Height = ParseInt(value);
        else
            font.Style = value == "fsBold" ? unsigned{fsBold} : 0u;
        SetFont(font);
    } else if (property.Name == "ParentFont") {
        // Setting ParentFont to true takes the parent's font at once. Setting it to false keeps
        // the current font as it is.
        ParentFont = ParseBool(value);
        FollowParentFont();
    } else if (property.Name == "OnClick") {
        // The handler is looked up by name each time the event fires, so it may be registered
        // after the design is read.
        OnClick = form.HandlerNamed(value);
    } else {
        TComponent::ApplyProperty(property, form);
    }
}

}  // namespace brenvik
