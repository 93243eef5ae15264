/*
 * Looks up the shell's system image lists with SHGetFileInfoA, resolved from shell32 on first use.
 * A path gives an icon index; the root of drive C is asked only to reach the list, for its icon
 * size and for drawing.
 */
#include "ui/frame/ShellSystemIcons.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "base/SystemFunction.h"
#include "ui/canvas/GdiCanvas.h"

namespace brenvik {
namespace {

// Existing paths are asked as they are; others by their attributes only.
HIMAGELIST SystemImageList(const std::string& path, bool large, int* index) {
    SHFILEINFOA info{};
    UINT flags = SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A path that does not exist is asked about as a normal file, so the shell answers from its
    // name alone.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        flags |= SHGFI_USEFILEATTRIBUTES;
        attributes = FILE_ATTRIBUTE_NORMAL;
    }
    static const auto fileInfo = SystemFunction<decltype(SHGetFileInfoA)>(L"shell32.dll", "SHGetFileInfoA");
    auto list = reinterpret_cast<HIMAGELIST>(fileInfo(path.c_str(), attributes, &info, sizeof info, flags));
    if (index) *index = info.iIcon;
    return list;
}

}  // namespace

bool ShellSystemIcons::IconIndexOfPath(const std::string& path, bool large, int& index) {
    return SystemImageList(path, large, &index) != nullptr;
}

TSize ShellSystemIcons::IconSize(bool large) {
    int width = 0, height = 0;
    // With no list, the size is 0 by 0.
    if (HIMAGELIST list = SystemImageList("C:\\", large, nullptr)) ImageList_GetIconSize(list, &width, &height);
    return {width, height};
}

void ShellSystemIcons::Draw(Canvas& canvas, int index, bool large, int x, int y) {
    auto* gdi = dynamic_cast<GdiCanvas*>(&canvas);
    HIMAGELIST list = SystemImageList("C:\\", large, nullptr);
    // Nothing is drawn on a canvas other than GdiCanvas, or when the list cannot be had.
    if (gdi && list) ImageList_Draw(list, index, gdi->Handle(), x, y, ILD_TRANSPARENT);
}

}  // namespace brenvik
