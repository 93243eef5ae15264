// Markup pictures decoded by the system's OLE picture loader and drawn into
// a memory bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "base/Exception.h"
#include "markup_bitmap.h"
#include "ui/frame/MarkupPictureCache.h"
#include "ui/frame/MarkupPictureStore.h"
#include "ui/frame/MarkupRenderer.h"
#include "ui/frame/PictureOleLoader.h"
#include "ui/frame/ShellSystemIcons.h"

namespace brenvik {
namespace {

// One animation frame: a solid Width x Height rectangle at offset X, Y within the logical screen.
struct Frame {
    int X, Y, Width, Height;
    TColor Color;
};

// LZW codes of 2-bit pixels, all of colour 1: a clear code after every two
// pixels keeps the codes 3 bits wide.
std::vector<std::uint8_t> SolidImageData(int pixels) {
    // With a minimum code size of 2, code 4 is Clear and code 5 is End. For 3 pixels the codes are
    // 4, 1, 1, 4, 1, 5.
    std::vector<int> codes{4};
    for (int i = 0; i < pixels; ++i) {
        codes.push_back(1);
        if (i % 2 == 1) codes.push_back(4);
    }
    codes.push_back(5);
    std::vector<std::uint8_t> packed;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
        // Codes are packed least-significant bit first, as GIF requires. A byte is emitted each
        // time 8 bits have gathered.
        bits |= static_cast<unsigned>(code) << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Leftover bits go out zero-padded in one last byte.
    if (count) packed.push_back(static_cast<std::uint8_t>(bits));
    // The first byte is the LZW minimum code size, 2, which matches 2-bit palette indices.
    std::vector<std::uint8_t> data{2};
    // The packed data is split into sub-blocks of at most 255 bytes, each headed by its length.
    // The zero byte at the end closes the image.
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t size = std::min<size_t>(255, packed.size() - at);
        data.push_back(static_cast<std::uint8_t>(size));
        data.insert(data.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + size));
    }
    data.push_back(0);
    return data;
}

// Appends a 16-bit value little-endian, the byte order GIF uses.
void Word(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// An animation whose frames are solid rectangles, each with its own palette.
std::vector<std::uint8_t> Animation(int width, int height, std::initializer_list<Frame> frames) {
    std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    Word(gif, width);
    Word(gif, height);
    // A packed flags byte of 0 means no global palette. The background index and aspect ratio are
    // both 0.
    gif.insert(gif.end(), {0x00, 0, 0});  // no global palette
    for (const Frame& frame : frames) {
        // Graphic control extension: block size 4, flags 0, a delay of 10 hundredths of a second,
        // transparent index 0, then the terminator.
        gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x00, 10, 0, 0, 0});
        gif.push_back(0x2C);
        Word(gif, frame.X);
        Word(gif, frame.Y);
        Word(gif, frame.Width);
        Word(gif, frame.Height);
        // 0x81 sets the local-palette flag with size bits 1, giving 2^(1+1) = 4 entries. Entry 1
        // is the frame's colour, the index SolidImageData writes for every pixel.
        gif.push_back(0x81);  // a local palette of 4 entries
        for (TColor color : {clWhite, frame.Color, clBlack, clBlack})
            gif.insert(gif.end(), {static_cast<std::uint8_t>(RedOf(color)), static_cast<std::uint8_t>(GreenOf(color)),
                                   static_cast<std::uint8_t>(BlueOf(color))});
        auto data = SolidImageData(frame.Width * frame.Height);
        gif.insert(gif.end(), data.begin(), data.end());
    }
    gif.push_back(';');
    return gif;
}

// A 24-bit bottom-up bitmap file of one colour.
std::vector<std::uint8_t> BitmapFile(int width, int height, TColor color) {
    // Rows are padded to 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> file{'B', 'M'};
    auto dword = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The file size is the 14-byte file header plus the 40-byte info header, which is 54, plus the
    // pixel rows. For 5x4 that is 54 + 64 = 118.
    dword(static_cast<std::uint32_t>(54 + stride * height));
    dword(0);
    dword(54);
    dword(40);
    dword(static_cast<std::uint32_t>(width));
    dword(static_cast<std::uint32_t>(height));
    // Planes 1 and 24 bits per pixel, each as a 16-bit little-endian value.
    file.insert(file.end(), {1, 0, 24, 0});
    // Compression, image size, both resolutions, colours used and colours important are all left
    // 0.
    for (int i = 0; i < 6; ++i) dword(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            file.insert(file.end(), {static_cast<std::uint8_t>(BlueOf(color)), static_cast<std::uint8_t>(GreenOf(color)),
                                     static_cast<std::uint8_t>(RedOf(color))});
        // Zero padding fills each row out to the stride.
        file.resize(file.size() + static_cast<size_t>(stride - width * 3));
    }
    return file;
}

class MarkupPictureWine : public ::testing::Test {
protected:
    OlePictureLoader loader;
};

TEST_F(MarkupPictureWine, SecondFrameDrawnAtItsOffset) {
    TPictureStore store(loader);
    auto& item = store.Add();
    item.Name = "anim";
    item.Picture().LoadFromStream(
        Animation(8, 6, {{0, 0, 4, 3, clRed}, {2, 1, 4, 3, clLime}, {4, 3, 4, 3, clBlue}}));
    // The expectations below show SetFrame(2) selecting the second, lime frame, which covers x
    // 2..5 and y 1..3 of the picture.
    item.Picture().SetFrame(2);
    EXPECT_EQ(item.Picture().FrameCount(), 3);
    EXPECT_EQ(item.Picture().Width(), 8);
    EXPECT_EQ(item.Picture().Height(), 6);

    MemoryBitmap bitmap(40, 30);
    // The parts of the 8x6 box that the frame does not cover are expected in this brush colour,
    // not the bitmap's white.
    bitmap.Canvas().SetBrushColor(clSilver);
    MarkupSources sources{&store, nullptr, nullptr, nullptr};
    DrawMarkup(bitmap.Canvas(), "<IMG src=\"ANIM\">", {10, 10, 40, 30}, sources, {});
    int top = 10 + 0;  // the picture is the line's only content
    EXPECT_EQ(bitmap.Pixel(10, top), clSilver);  // the animation's box, cleared
    // Drawn at (10, 10), the lime frame spans x 12..15 and y 11..13. (12, 11) and (15, 13) are its
    // corners, and (16, 11) and (17, 15) lie just outside it.
    EXPECT_EQ(bitmap.Pixel(12, top + 1), clLime);
    EXPECT_EQ(bitmap.Pixel(15, top + 3), clLime);
    EXPECT_EQ(bitmap.Pixel(16, top + 1), clSilver);
    EXPECT_EQ(bitmap.Pixel(17, top + 5), clSilver);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_NE(bitmap.Pixel(x, y), clRed) << x << "," << y;
}

TEST_F(MarkupPictureWine, NonImageDataRaisesFromAStreamAndEmptiesFromAFile) {
    TMarkupPicture picture(loader);
    std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    try {
        // Loading from a stream reports data that is not an image by throwing.
        picture.LoadFromStream(junk);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Could not load image. Invalid format");
    }
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    std::string file = std::string(path) + "markup_picture_wine.bin";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), static_cast<long>(junk.size()));
    // The same junk loaded from a file leaves the picture empty instead of throwing.
    picture.LoadFromFile(file);
    EXPECT_TRUE(picture.Empty());

    auto bitmapFile = BitmapFile(5, 4, clRed);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bitmapFile.data()), static_cast<long>(bitmapFile.size()));
    TMarkupPictureCache cache(loader);
    TMarkupPicture& fromAddress = cache.AddPicture();
    fromAddress.LoadFromAddress("FILE://" + file);
    EXPECT_FALSE(fromAddress.Empty());
    EXPECT_EQ(fromAddress.Width(), 5);
    EXPECT_EQ(fromAddress.Height(), 4);
    std::remove(file.c_str());
}

TEST_F(MarkupPictureWine, BitmapsDrawAtNaturalSizeOrStretched) {
    TMarkupPicture picture(loader);
    picture.LoadFromStream(BitmapFile(5, 4, clRed));
    MemoryBitmap bitmap(40, 30);
    // At natural size the 5x4 bitmap covers x 2..6 and y 2..5. That makes (6, 5) its last pixel
    // and (7, 5) still white.
    picture.Draw(bitmap.Canvas(), {2, 2, 30, 30});
    EXPECT_EQ(bitmap.Pixel(6, 5), clRed);
    EXPECT_EQ(bitmap.Pixel(7, 5), clWhite);
    picture.Stretch = true;
    // Stretched into {10, 10, 30, 30}, the bitmap reaches the rectangle's last pixel at (29, 29).
    picture.Draw(bitmap.Canvas(), {10, 10, 30, 30});
    EXPECT_EQ(bitmap.Pixel(29, 29), clRed);
}

TEST_F(MarkupPictureWine, BodyBackgroundTilesTheWholeRectangle) {
    TPictureStore store(loader);
    TPictureStoreItem& tile = store.Add();
    tile.Name = "Tile";
    tile.Picture().LoadFromStream(BitmapFile(7, 5, clRed));
    MemoryBitmap bitmap(40, 30);
    DrawMarkup(bitmap.Canvas(), "<BODY BGCOLOR=\"#00FF00\" BACKGROUND=\"tile\">x", {0, 0, 40, 30}, {&store}, {});
    // Tiles repeat to the rectangle's far corner, cut at its edge; the colour fill lies beneath.
    EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
    // (36, 27) lies in the tile at column 5, row 5. The 40x30 rectangle is not a multiple of 7x5,
    // so the last column of tiles is cut at x 39.
    EXPECT_EQ(bitmap.Pixel(7 * 5 + 1, 5 * 5 + 2), clRed);
    EXPECT_EQ(bitmap.Pixel(39, 29), clRed);

    MemoryBitmap colourOnly(40, 30);
    // Without BACKGROUND, the colour alone reaches the far corner.
    DrawMarkup(colourOnly.Canvas(), "<BODY BGCOLOR=\"#00FF00\">", {0, 0, 40, 30}, {}, {});
    EXPECT_EQ(colourOnly.Pixel(39, 29), RGBColor(0, 255, 0));
}

TEST_F(MarkupPictureWine, SystemIconsTakeTheirListSizeAndDraw) {
    ShellSystemIcons icons;
    MarkupSources sources;
    sources.Icons = &icons;
    TSize small = icons.IconSize(false), large = icons.IconSize(true);
    ASSERT_GT(small.Width, 0);
    EXPECT_GT(large.Width, small.Width);
    MemoryBitmap bitmap(200, 80);
    auto drawn = DrawMarkup(bitmap.Canvas(), "<IMG SRC=\"SSYS:C:\\windows\"><IMG SRC=\"LSYS:C:\\windows\">",
                            {0, 0, 200, 80}, sources, {});
    // Both icons sit on one line, so the width is their sum and the taller icon sets the line
    // height.
    EXPECT_EQ(drawn.MaxLineWidth, small.Width + large.Width);
    EXPECT_EQ(drawn.TextHeight, large.Height);
    // Both icons leave ink inside their own squares and nothing to their right.
    EXPECT_GT(bitmap.Ink({0, large.Height - small.Height, small.Width, large.Height}), 0);
    EXPECT_GT(bitmap.Ink({small.Width, 0, small.Width + large.Width, large.Height}), 0);
    EXPECT_EQ(bitmap.Ink({small.Width + large.Width, 0, 200, 80}), 0);
}

}  // namespace
}  // namespace brenvik
