// The yardstick for tiklar.exe's start: a bare Windows API window with the
// same nine controls at the same places and nothing else (no core, no task),
// shown the same way. The benchmark starts both under wine side by side.
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing the window gets here through DefWindowProcW, which destroys it on WM_CLOSE; the quit
    // message posted now is what ends the loop in wWinMain.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A twip is 1/1440 inch, so at 96 dpi 9360 twips give 624 pixels. MulDiv keeps a 64-bit product
// and rounds to nearest: 4368 twips come to 291.2, hence 291.
int Pixels(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &Procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index can stand in for a brush handle only when raised by one.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"BareWindow";
    RegisterClassExW(&type);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The rectangle starts as the client area. AdjustWindowRectEx grows it by caption and borders,
    // which moves left and top below zero, so the window size has to be taken as differences.
    RECT frame{0, 0, Pixels(9360, dpi), Pixels(4368, dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, nullptr);
    const struct {
        const wchar_t* type;
        // For the COMBOBOX the height takes in the opened list, so its 2688 may reach past the
        // bottom of the window.
        int left, top, width, height;
        DWORD style;
    } controls[] = {
        {L"EDIT", 4968, 3960, 2040, 375, ES_CENTER},
        {L"BUTTON", 7056, 3930, 990, 375, 0},
        {L"BUTTON", 2244, 3930, 1330, 375, 0},
        {L"STATIC", 4440, 3990, 480, 252, 0},
        {L"BUTTON", 8100, 3930, 1200, 375, 0},
        {L"BUTTON", 3636, 3930, 720, 375, 0},
        {L"STATIC", 60, 60, 9192, 3792, WS_BORDER},
        {L"COMBOBOX", 540, 3975, 1715, 2688, CBS_DROPDOWN},
        {L"STATIC", 72, 3990, 432, 216, 0},
    };
    for (const auto& c : controls)
        CreateWindowExW(0, c.type, L"", WS_CHILD | WS_VISIBLE | c.style, Pixels(c.left, dpi),
                        Pixels(c.top, dpi), Pixels(c.width, dpi), Pixels(c.height, dpi), window,
                        nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on failure; the test for > 0 stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
