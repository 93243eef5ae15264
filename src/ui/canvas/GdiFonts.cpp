/*
 * Turns a font spec into a GDI font. The face is checked against the installed families and
 * replaced by the system's message font face when missing. The height is scaled from design units
 * to the target's pixels per inch. Face checks and screen fonts are kept in function-local maps
 * for the program's life.
 */
#include "ui/canvas/GdiFonts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "base/Cp1250.h"

namespace brenvik {
namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning zero stops the enumeration at the first match; one is enough to know the face
    // exists.
    return 0;
}

bool FaceInstalled(const std::wstring& face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // The query is zero-filled, so a name cut to LF_FACESIZE - 1 characters is still terminated.
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), query.lfFaceName);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::string DialogFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // When the metrics cannot be read, Tahoma is used instead.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return "Tahoma";
    return Cp1250FromWide(metrics.lfMessageFont.lfFaceName);
}

}  // namespace

std::string InstalledFaceOr(const std::string& name) {
    static std::map<std::string, std::string> known;
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    // Each name is checked once, and the answer (the name itself or the dialog face) is kept for
    // later calls.
    return known[name] = FaceInstalled(WideFromCp1250(name)) ? name : DialogFace();
}

// The program's texts are Windows-1250: asking for that character set keeps
// a face's Central European glyphs (MS Sans Serif is a separate font file
// for them) whatever the system's code page.
HFONT CreateFontFor(const TFontSpec& font, int pixelsPerInch) {
    // A nonzero Height is design pixels at 96 per inch, scaled to the target: -11 at 120 per inch
    // gives MulDiv(11, 120, 96) = 14, asked as -14, a character height. Otherwise Size is in
    // points: 8 at 96 per inch gives MulDiv(8, 96, 72) = 11, asked as -11.
    int height = font.Height ? -MulDiv(std::abs(font.Height), pixelsPerInch, 96)
                             : -MulDiv(font.Size, pixelsPerInch, 72);
    return CreateFontW(height, 0, font.Orientation, font.Orientation, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                       (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                       EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, WideFromCp1250(InstalledFaceOr(font.Name)).c_str());
}

HFONT ScreenFont(const TFontSpec& font) {
    using Key = std::tuple<std::string, int, int, unsigned, int>;
    static std::map<Key, HFONT> made;
    // Colour is not part of the key, so specs that differ only in colour share one handle, made at
    // the screen's vertical pixels per inch.
    Key key{font.Name, font.Size, font.Height, font.Style, font.Orientation};
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    HDC screen = GetDC(nullptr);
    HFONT handle = CreateFontFor(font, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return made[key] = handle;
}

}  // namespace brenvik
