// The reference for Brenvik's start-up: the least a window program does to
// pass the same probe. It registers a window of the main window's class
// name, shows it and draws a line of text where Brenvik's title band has its
// description; nothing else. Closes on WM_CLOSE like any window.
#include <windows.h>

namespace {

const wchar_t kMainClass[] = L"TFormMain4D643DD6BD8E447C9291EEDF0A10BE65";
constexpr RECT kDescription = {11, 11, 347, 57};  // where startup_bench looks for drawn text

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT text = kDescription;
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            DrawTextW(dc, L"Import the codes scanned with the data collector into Veltra II's main window.", -1,
                      &text, DT_WORDBREAK);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kMainClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(kMainClass, L"Brenvik", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 530, 400,
                                nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
