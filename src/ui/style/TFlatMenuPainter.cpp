/*
 * Gives the popup menus that share this painter's owner a flat owner-drawn look by installing
 * measure and draw handlers on their items. Attach and Detach walk the owner's components for
 * TPopupMenu instances; Detach removes only handlers whose functor type and painter pointer match
 * this object. Measuring and drawing use either the system menu font with derived colours or the
 * painter's own colour properties, mapped to the nearest colours the device offers. DrawItem also
 * attaches items added since the last paint.
 */
#include "ui/style/TFlatMenuPainter.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "ui/canvas/GdiCanvas.h"
#include "ui/canvas/ImageList.h"
#include "ui/style/GdiStyle.h"
#include "ui/style/MenuItemGeometry.h"

namespace brenvik {
namespace {

constexpr TColor clMenuText = SystemColor(7);
constexpr int kShortCutInset = 10;
constexpr int kShadowDarkening = 50;

// The painter's handlers are recognisable by type, so that detaching leaves
// handlers others installed alone.
struct PainterMeasure {
    TFlatMenuPainter* Painter;
    void operator()(TMenuItem& item, Canvas& canvas, int& width, int& height) const {
        Painter->MeasureItem(item, canvas, width, height);
    }
};
struct PainterDraw {
    TFlatMenuPainter* Painter;
    void operator()(TMenuItem& item, Canvas& canvas, const TRect& rect, bool selected) const {
        Painter->DrawItem(item, canvas, rect, selected);
    }
};

template <typename Handler, typename Event>
bool IsOwnHandler(const Event& event, const TFlatMenuPainter* painter) {
    // std::function::target returns null unless the stored callable is exactly this type, so
    // lambdas and other functors are never matched.
    const Handler* handler = event.template target<Handler>();
    return handler && handler->Painter == painter;
}

bool HasImage(const TMenuItem& item, const TPopupMenu* menu) {
    // The index is checked against the list, so an out-of-range ImageIndex simply draws no image.
    return menu && menu->Images && item.ImageIndex >= 0 && item.ImageIndex < menu->Images->Count();
}

}  // namespace

TFlatMenuPainter::TFlatMenuPainter(TComponent* owner) : TComponent(owner), Font(SystemMenuFont()) {
    // Selected text starts with the same colour as normal text.
    SelectFontColor = Font.Color;
}

TFlatMenuPainter::~TFlatMenuPainter() { Detach(); }

TFontSpec TFlatMenuPainter::SystemMenuFont() {
    TFontSpec font;
    font.Color = clMenuText;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        const LOGFONTW& menu = metrics.lfMenuFont;
        HDC screen = GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // lfHeight is in pixels and is converted to points: -12 at 96 dpi gives 12 * 72 / 96 = 9.
        // A zero height keeps the default size.
        if (menu.lfHeight != 0) font.Size = MulDiv(std::abs(menu.lfHeight), 72, dpi);
        font.Name = Cp1250FromWide(menu.lfFaceName);
        font.Style = (menu.lfWeight >= FW_BOLD ? unsigned{fsBold} : 0u) | (menu.lfItalic ? unsigned{fsItalic} : 0u);
    }
    // A missing face name, or MS Sans Serif, becomes Tahoma.
    if (font.Name == "MS Sans Serif" || font.Name.empty()) font.Name = "Tahoma";
    return font;
}

void TFlatMenuPainter::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_)
        Attach();
    else
        Detach();
}

void TFlatMenuPainter::SetFlatControls(unsigned controls) {
    if (controls == flatControls_) return;
    // While inactive the value is only stored; the next SetActive(true) attaches with it.
    if (!active_) {
        flatControls_ = controls;
        return;
    }
    // Detaching before the change and attaching after it keeps the handlers matched to the new
    // set.
    Detach();
    flatControls_ = controls;
    Attach();
}

void TFlatMenuPainter::SetFlatContainers(unsigned containers) {
    if (containers == flatContainers_) return;
    if (!active_) {
        flatContainers_ = containers;
        return;
    }
    Detach();
    flatContainers_ = containers;
    Attach();
}

void TFlatMenuPainter::AttachItems(TPopupMenu& menu) {
    menu.OwnerDraw = true;
    for (TMenuItem* item : menu.Items) {
        // Handlers already present are kept unless OverrideOwnerDraw is set.
        if (!item->OnDrawItem || OverrideOwnerDraw) item->OnDrawItem = PainterDraw{this};
        if (!item->OnMeasureItem || OverrideOwnerDraw) item->OnMeasureItem = PainterMeasure{this};
    }
}

void TFlatMenuPainter::Attach() {
    // Nothing is attached unless xcPopupMenu is among the flat controls.
    if (!Owner() || !(flatControls_ & xcPopupMenu)) return;
    for (int i = 0; i < Owner()->ComponentCount(); ++i)
        if (auto* menu = dynamic_cast<TPopupMenu*>(Owner()->Components(i))) AttachItems(*menu);
}

void TFlatMenuPainter::Detach() {
    // Detach ignores the flags, so it still removes handlers installed under an earlier setting.
    if (!Owner()) return;
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* menu = dynamic_cast<TPopupMenu*>(Owner()->Components(i));
        if (!menu) continue;
        bool othersPaint = false;
        for (TMenuItem* item : menu->Items) {
            if (IsOwnHandler<PainterDraw>(item->OnDrawItem, this)) item->OnDrawItem = nullptr;
            if (IsOwnHandler<PainterMeasure>(item->OnMeasureItem, this)) item->OnMeasureItem = nullptr;
            // Notes whether any item still carries a handler that is not this painter's.
            othersPaint = othersPaint || item->OnDrawItem || item->OnMeasureItem;
        }
        // Without any painter left the system draws the menu again.
        if (!othersPaint) menu->OwnerDraw = false;
    }
}

TPopupMenu* TFlatMenuPainter::MenuOf(const TMenuItem& item) const {
    if (!Owner()) return nullptr;
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* menu = dynamic_cast<TPopupMenu*>(Owner()->Components(i));
        // Items are compared by address; the first owned menu holding this exact item is returned.
        if (menu && std::find(menu->Items.begin(), menu->Items.end(), &item) != menu->Items.end()) return menu;
    }
    return nullptr;
}

FlatMenuColors TFlatMenuPainter::CurrentColors(HDC dc) const {
    GdiColorDevice device(dc);
    if (UseSystemColors) return DeriveMenuColors(device, Font.Color);
    auto plain = [&](TColor color) { return device.Nearest(device.ToRgb(color)); };
    // Each property colour is mapped to the nearest device colour; the last two entries are fixed
    // to white.
    return {plain(Color),        plain(IconBackColor),   plain(SelectColor),  plain(SelectBorderColor),
            plain(SelectFontColor), plain(DisabledColor), plain(SeparatorColor), plain(CheckedColor),
            plain(clWhite),      plain(clWhite)};
}

void TFlatMenuPainter::MeasureItem(TMenuItem& item, Canvas& canvas, int& width, int& height) {
    // Re-read on each measure so changes to the system menu font show up.
    if (UseSystemColors) Font = SystemMenuFont();
    canvas.SetFont(Font);
    TPopupMenu* menu = MenuOf(item);
    TSize image = HasImage(item, menu) ? menu->Images->ImageSize() : TSize{};
    MeasureMenuItem(canvas, {item.Caption, item.ShortCut}, image, IconWidth, width, height);
}

void TFlatMenuPainter::DrawImage(TMenuItem& item, ImageList& images, HDC dc, TPoint at, bool selected,
                                 const FlatMenuColors& colors, bool highColor) {
    TSize size = images.ImageSize();
    // A pixel of the already painted surface is sampled; GetPixel gives CLR_INVALID for a point
    // outside the clip, and then IconBack is used.
    COLORREF under = GetPixel(dc, 2, 2);
    TColor background = under == CLR_INVALID ? colors.IconBack : under;
    PixelBuffer pixels = PaintPixels(dc, size.Width, size.Height, background, [&](HDC surface) {
        GdiCanvas canvas(surface);
        images.Draw(canvas, item.ImageIndex, 0, 0);
    });
    if (!item.Enabled) {
        GreyPixels(pixels, GrayLevel);
    } else if (selected) {
        // A selected image gets a dark silhouette at +1,+1 and the image itself at -1,-1, two
        // pixels apart.
        DrawPixelsTransparent(dc, Silhouette(pixels, Darken(colors.SelectFill, kShadowDarkening)), at.X + 1, at.Y + 1);
        at = {at.X - 1, at.Y - 1};
    } else if (highColor) {
        // Dimming applies only on high-colour devices, to images that are neither disabled nor
        // selected.
        DimPixels(pixels, DimLevel);
    }
    DrawPixelsTransparent(dc, pixels, at.X, at.Y);
}

void TFlatMenuPainter::DrawItem(TMenuItem& item, Canvas& canvas, const TRect& rect, bool selected) {
    auto* gdi = dynamic_cast<GdiCanvas*>(&canvas);
    // Only a GDI canvas supplies the device context that colours and images need.
    if (!gdi) return;
    HDC dc = gdi->Handle();
    if (UseSystemColors) Font = SystemMenuFont();
    FlatMenuColors colors = CurrentColors(dc);
    bool highColor = IsHighColor(GdiColorDevice(dc));
    TPopupMenu* menu = MenuOf(item);
    TSize imageSize = HasImage(item, menu) ? menu->Images->ImageSize() : TSize{};

    TRect r = rect;
    r.Bottom += 1;
    MenuItemLayout layout = LayOutMenuItem(r, IconWidth, imageSize);
    canvas.SetFont(Font);
    canvas.SetBrushColor(colors.MenuBack);
    canvas.FillRect(r);
    canvas.SetBrushColor(colors.IconBack);
    canvas.FillRect(layout.IconColumn);

    // The highlight band is inset one pixel top and bottom, and drawn only for enabled selected
    // items while DrawSelect is set.
    if (selected && DrawSelect && item.Enabled) {
        TRect band{r.Left, r.Top + 1, r.Right, r.Bottom - 1};
        canvas.SetBrushColor(colors.SelectFill);
        canvas.FillRect(band);
        canvas.SetBrushColor(clNone);
        canvas.SetPen(colors.SelectBorder, 1);
        canvas.Rectangle(band);
    }
    if (HasImage(item, menu)) DrawImage(item, *menu->Images, dc, layout.Image, selected, colors, highColor);

    if (item.IsSeparator()) {
        canvas.SetPen(colors.Separator, 1);
        canvas.Line({layout.SeparatorLeft, layout.SeparatorY}, {r.Right, layout.SeparatorY});
    } else {
        TFontSpec font = Font;
        // Disabled wins over selected.
        font.Color = !item.Enabled ? colors.DisabledText : selected ? colors.SelectedText : Font.Color;
        canvas.SetFont(font);
        canvas.SetBrushColor(clNone);
        TRect caption = MenuCaptionRect(canvas, layout, r);
        canvas.DrawText(" " + item.Caption, caption, tfSingleLine);
        if (!item.ShortCut.empty()) {
            std::string text = item.ShortCut + " ";
            int width = canvas.TextExtent(text).Width;
            // The shortcut is right-aligned to end 10 pixels from the right edge: right 200 and
            // 50-wide text give 150 to 190.
            int right = r.Right - kShortCutInset;
            canvas.DrawText(text, {right - width, caption.Top, right, caption.Bottom}, tfSingleLine);
        }
    }
    // Items added since the last paint take the look on their next one.
    if (active_ && menu && (flatControls_ & xcPopupMenu)) AttachItems(*menu);
}

}  // namespace brenvik
