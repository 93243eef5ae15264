/*
 * Captures the whole primary screen, with the mouse cursor drawn in, as an 8-bit palette image and
 * writes it to a PNG file. The screen is copied into a compatible memory bitmap, read back as a
 * bottom-up 8-bit DIB with its 256-color table, and handed with that table to WritePalettePng,
 * which streams its bytes to the file. Returns false when any GDI step, the file open, a write or
 * the close fails.
 */
#include "crash/win32/Win32Screenshot.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/FilePath.h"
#include "crash/mail/PngWriter.h"

namespace brenvik {

namespace {

constexpr int kCursorSize = 32;

// The screen's 256 system palette entries, for palette-based displays.
HPALETTE SystemPalette(HDC screen) {
    // LOGPALETTE already holds one entry, so 255 more make room for 256.
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    GetSystemPaletteEntries(screen, 0, 256, palette->palPalEntry);
    return CreatePalette(palette);
}

void DrawCursor(HDC target) {
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    // Nothing is drawn when the cursor is hidden or its state cannot be read.
    if (!GetCursorInfo(&cursor) || !(cursor.flags & CURSOR_SHOWING) || !cursor.hCursor) return;
    DrawIconEx(target, cursor.ptScreenPos.x, cursor.ptScreenPos.y, cursor.hCursor, kCursorSize, kCursorSize, 0,
               nullptr, DI_NORMAL);
}

struct PaletteBitmapInfo {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
};

}  // namespace

bool WriteScreenshotPng(const std::string& path) {
    if (path.empty()) return false;
    const HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HPALETTE palette = nullptr;
    bool captured = false;
    PaletteBitmapInfo info{};
    std::vector<char> rows;
    if (memory && bitmap && width > 0 && height > 0) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
            palette = SystemPalette(screen);
            // On palette displays the memory DC uses the system palette so the copy keeps the
            // screen's colors.
            SelectPalette(memory, palette, FALSE);
            RealizePalette(memory);
        }
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        DrawCursor(memory);
        // The bitmap is deselected before GetDIBits, which requires that it not be selected into
        // any DC.
        SelectObject(memory, previous);

        info.Header.biSize = sizeof info.Header;
        info.Header.biWidth = width;
        info.Header.biHeight = height;  // positive: rows bottom-up
        info.Header.biPlanes = 1;
        info.Header.biBitCount = 8;
        info.Header.biCompression = BI_RGB;
        info.Header.biClrUsed = 256;
        // Each 8-bit DIB row is padded to a multiple of 4 bytes: a width of 1366 gives a stride of
        // 1368.
        const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
        rows.resize(stride * static_cast<std::size_t>(height));
        // GetDIBits also fills info.Colors with the 256-entry color table; the capture counts only
        // when every row was copied.
        captured = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), rows.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == height;
    }
    if (palette) DeleteObject(palette);
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!captured) return false;

    TPaletteImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {},
                        std::string_view(rows.data(), rows.size())};
    for (std::size_t i = 0; i < 256; ++i) {
        image.Palette[i] = {info.Colors[i].rgbRed, info.Colors[i].rgbGreen, info.Colors[i].rgbBlue};
    }
    std::FILE* file = OpenPathFile(path, "wb");
    if (!file) return false;
    bool complete = true;
    const bool written = WritePalettePng(image, [&](std::string_view bytes) {
        // A short write marks the file incomplete; later chunks are still offered, but complete
        // stays false.
        complete = complete && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
    return std::fclose(file) == 0 && written && complete;
}

}  // namespace brenvik
