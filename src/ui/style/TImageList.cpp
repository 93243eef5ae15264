/*
 * Holds a system image list of fixed-size 32-bit masked images, created in the constructor and
 * growing 4 images at a time, and draws them onto GDI canvases. If creation fails handle_ stays
 * null, and each method then does nothing or reports zero.
 */
#include "ui/style/TImageList.h"

#include "ui/canvas/GdiCanvas.h"

namespace brenvik {

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height),
      handle_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)) {}

TImageList::~TImageList() {
    if (handle_) ImageList_Destroy(handle_);
}

bool TImageList::AddMasked(HBITMAP bitmap, COLORREF key) {
    // Listeners are notified only after a successful add.
    if (!handle_ || !bitmap || ImageList_AddMasked(handle_, bitmap, key) < 0) return false;
    NotifyChanged();
    return true;
}

bool TImageList::AddResource(int id, COLORREF key) {
    auto bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    bool added = AddMasked(bitmap, key);
    // The image list keeps its own copy, so the loaded bitmap is freed whether or not the add
    // worked.
    if (bitmap) DeleteObject(bitmap);
    return added;
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

void TImageList::Draw(Canvas& canvas, int index, int x, int y) {
    auto* gdi = dynamic_cast<GdiCanvas*>(&canvas);
    // A non-GDI canvas or an index outside the list draws nothing.
    if (!gdi || !handle_ || index < 0 || index >= Count()) return;
    ImageList_Draw(handle_, index, gdi->Handle(), x, y, ILD_TRANSPARENT);
}

}  // namespace brenvik
