/*
 * Writes a line-based report of the form's layout: each visible control's bounds in the form's
 * client coordinates, with its parent's name, plus the text box and needed text size of controls
 * that measure their text. The report answers a registered window message and goes back to the
 * requester through WM_COPYDATA.
 */
#include "ui/toolkit/TextLayoutReport.h"

#include "ui/canvas/GdiCanvas.h"
#include "ui/toolkit/Scaling.h"
#include "ui/toolkit/TForm.h"

namespace brenvik {
namespace {

constexpr ULONG_PTR kReportTag = 0x59414C54;  // "TLAY"
constexpr UINT kReplyTimeoutMs = 5000;

std::string RectText(const TRect& r) {
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
           std::to_string(r.Bottom);
}

TRect Offset(const TRect& r, TPoint by) { return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

// origin: where the parent's client area lies in the form's.
void Report(TWinControl& parent, TPoint origin, Canvas& canvas, std::string& out) {
    // An invisible control is skipped together with all its children. Bounds are shifted by
    // origin: a child at 5 5 50 25, in a parent whose client area starts at 10 20, is reported as
    // 15 25 60 45.
    for (TControl* control : parent.Controls()) {
        if (!control->Visible()) continue;
        TRect bounds = Offset(control->BoundsRect(), origin);
        out += "control " + control->Name + " " + (parent.Name.empty() ? "-" : parent.Name) + " " +
               RectText(bounds) + "\n";
        if (auto room = control->MeasureText(canvas))
            out += "text " + control->Name + " " + RectText(Offset(room->Box, {bounds.Left, bounds.Top})) + " " +
                   std::to_string(room->Needed.Width) + " " + std::to_string(room->Needed.Height) + "\n";
        if (control->IsWindowed()) Report(static_cast<TWinControl&>(*control), {bounds.Left, bounds.Top}, canvas, out);
    }
}

}  // namespace

std::string TextLayoutReport(TForm& form) {
    std::string out = "dpi " + std::to_string(ScreenPixelsPerInch()) + "\n";
    HDC screen = GetDC(nullptr);
    // A memory DC compatible with the screen serves only for measuring. The canvas's scope closes
    // before DeleteDC, so the canvas is gone before its DC is.
    HDC measure = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    {
        GdiCanvas canvas(measure);
        Report(form, {0, 0}, canvas, out);
    }
    DeleteDC(measure);
    return out;
}

bool IsTextLayoutRequest(UINT message) {
    static const UINT request = RegisterWindowMessageW(L"Brenvik.TextLayout");
    return message == request;
}

void AnswerTextLayoutRequest(TForm& form, HWND requester) {
    std::string report = TextLayoutReport(form);
    COPYDATASTRUCT data{kReportTag, static_cast<DWORD>(report.size()), report.data()};
    // The form's handle goes as wParam. A requester that hangs is abandoned after 5 s rather than
    // blocking the form.
    SendMessageTimeoutW(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(form.Handle()),
                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kReplyTimeoutMs, nullptr);
}

}  // namespace brenvik
