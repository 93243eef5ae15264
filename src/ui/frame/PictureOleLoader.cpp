/*
 * Decodes picture bytes through COM's picture loader, whose entry points are resolved from ole32
 * and oleaut32 on first use. Decode copies the bytes into a movable global block, opens a stream
 * over it, loads an IPicture from that stream and wraps it in OlePicture. OlePicture owns that
 * reference and draws it on a GDI canvas. COM is initialised on the first Decode only, and the
 * loader's destructor uninitialises it when that succeeded. ReadResource copies raw-data resources
 * of the executable.
 */
#include "ui/frame/PictureOleLoader.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstring>

#include "base/Exception.h"
#include "base/SystemFunction.h"
#include "ui/canvas/GdiCanvas.h"

namespace brenvik {
namespace {

// {7BF80980-BF32-101A-8BBB-00AA00300CAB}
const IID kPictureInterface = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

class OlePicture : public DecodedPicture {
public:
    explicit OlePicture(IPicture* picture) : picture_(picture) {}
    ~OlePicture() override { picture_->Release(); }

    // A failed get_Width leaves the size at 0.
    int HimetricWidth() const override {
        OLE_XSIZE_HIMETRIC width = 0;
        picture_->get_Width(&width);
        return width;
    }
    int HimetricHeight() const override {
        OLE_YSIZE_HIMETRIC height = 0;
        picture_->get_Height(&height);
        return height;
    }
    void Render(Canvas& canvas, const TRect& rect) override {
        auto* gdi = dynamic_cast<GdiCanvas*>(&canvas);
        // Only a GDI canvas has a device context to render into; on any other canvas nothing is
        // drawn.
        if (!gdi) return;
        int width = HimetricWidth(), height = HimetricHeight();
        // The source rectangle, in HIMETRIC units, starts at the picture's bottom and spans a
        // negative height, so the picture lands upright, stretched to the target rectangle.
        picture_->Render(gdi->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), 0, height, width, -height,
                         nullptr);
    }

private:
    IPicture* picture_;
};

// COM and the picture decoder, loaded for the first picture rather than at every start.
struct OleFunctions {
    decltype(CoInitializeEx)* Initialize = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    decltype(CoUninitialize)* Uninitialize = SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    decltype(CreateStreamOnHGlobal)* StreamOnMemory =
        SystemFunction<decltype(CreateStreamOnHGlobal)>(L"ole32.dll", "CreateStreamOnHGlobal");
    decltype(OleLoadPicture)* LoadPicture = SystemFunction<decltype(OleLoadPicture)>(L"oleaut32.dll", "OleLoadPicture");
};

const OleFunctions& Ole() {
    static const OleFunctions functions;
    return functions;
}

// Frees the memory block whatever happens to the stream over it.
struct GlobalBlock {
    HGLOBAL Handle;
    ~GlobalBlock() { GlobalFree(Handle); }
};

}  // namespace

OlePictureLoader::OlePictureLoader() = default;

OlePictureLoader::~OlePictureLoader() {
    if (comStarted_) Ole().Uninitialize();
}

std::unique_ptr<DecodedPicture> OlePictureLoader::Decode(std::span<const std::uint8_t> bytes) {
    if (!comAsked_) {
        comAsked_ = true;
        // COM is asked for once per loader. SUCCEEDED also holds when the thread already had COM,
        // and that call too is balanced by the destructor's CoUninitialize.
        comStarted_ = SUCCEEDED(Ole().Initialize(nullptr, COINIT_APARTMENTTHREADED));
    }
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!handle) throw Exception("Could not allocate memory for image");
    GlobalBlock block{handle};
    // An empty input skips the lock and copy; the block is still allocated and the stream is
    // opened over it.
    if (!bytes.empty()) {
        void* memory = GlobalLock(handle);
        if (!memory) throw Exception("Could not allocate memory for image");
        std::memcpy(memory, bytes.data(), bytes.size());
        GlobalUnlock(handle);
    }
    IStream* stream = nullptr;
    // FALSE means the stream does not free the block. GlobalBlock frees it after the stream is
    // released, on return and on each throw.
    if (FAILED(Ole().StreamOnMemory(handle, FALSE, &stream))) throw Exception("Could not create image stream");
    if (!stream) throw Exception("Empty image stream created");
    IPicture* picture = nullptr;
    HRESULT loaded = Ole().LoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, kPictureInterface,
                                       reinterpret_cast<void**>(&picture));
    // The stream is released whether or not the load succeeded, before either failure is reported.
    stream->Release();
    if (FAILED(loaded)) throw Exception("Could not load image. Invalid format");
    if (!picture) throw Exception("Could not load image");
    return std::make_unique<OlePicture>(picture);
}

bool OlePictureLoader::ReadResource(const std::string& name, std::vector<std::uint8_t>& bytes) {
    HRSRC resource = FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!resource) return false;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    auto* first = static_cast<const std::uint8_t*>(data);
    // The output bytes are replaced, not appended to; the resource's memory needs no freeing.
    bytes.assign(first, first + SizeofResource(nullptr, resource));
    return true;
}

}  // namespace brenvik
