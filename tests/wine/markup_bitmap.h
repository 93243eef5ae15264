/*
 * Gives tests a 32-bit top-down DIB section that is selected into a memory DC, filled white, and
 * drawn on through a GdiCanvas. Tests read single pixels back from it or count the non-white ones
 * in a rectangle. The constructor creates the DC, selects the bitmap into it and then builds the
 * canvas. The destructor reverses that order: it drops the canvas, reselects the original object,
 * and deletes the bitmap and then the DC. Pixel reads go straight to the section's memory after
 * GDI's pending drawing is flushed.
 */
#pragma once
// A 32-bit memory bitmap with a canvas over it, for checking pixels.
#include <windows.h>

#include <memory>

#include "ui/canvas/GdiCanvas.h"

namespace brenvik {

class MemoryBitmap {
public:
    MemoryBitmap(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // bits_ points at the section's own pixel memory, with rows of width_ DWORDs. At 32 bits
        // per pixel the rows need no padding, so (x, y) sits at index y * width_ + x.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // The DC's previous bitmap is kept so the destructor can select it back. GDI will not
        // delete a bitmap that is still selected into a DC.
        original_ = SelectObject(dc_, bitmap_);
        canvas_ = std::make_unique<GdiCanvas>(dc_);
        // A white start makes Ink count only what the test itself drew.
        canvas_->SetBrushColor(clWhite);
        canvas_->FillRect({0, 0, width, height});
    }
    ~MemoryBitmap() {
        // The canvas draws through dc_, so it is destroyed before the DC is released.
        canvas_.reset();
        SelectObject(dc_, original_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    GdiCanvas& Canvas() { return *canvas_; }
    // As 0x00BBGGRR.
    TColor Pixel(int x, int y) const {
        // GDI may batch drawing calls, so it is flushed before the memory is read directly.
        GdiFlush();
        // Nothing checks bounds: x and y must lie inside the bitmap.
        DWORD value = bits_[y * width_ + x];
        // Each pixel reads as 0x00RRGGBB and is reordered into RGBColor. Pure red, 0x00FF0000,
        // becomes RGBColor(255, 0, 0).
        return RGBColor(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
    }
    // Pixels other than white in the rectangle.
    int Ink(const TRect& rect) const {
        int count = 0;
        // Right and Bottom are exclusive, so {0, 0, 2, 2} checks four pixels.
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) count += Pixel(x, y) != clWhite;
        return count;
    }
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    DWORD* bits_ = nullptr;
    std::unique_ptr<GdiCanvas> canvas_;
};

}  // namespace brenvik
