// Reads the trainer's real windows for the end-to-end test, which drives them
// with the X server's own mouse and keys: where the window and its controls
// are, their styles and texts, and the message box that is open. One command
// per run, its answer on standard output as "key value" lines (UTF-8).
//   probe window CLASS SECONDS      waits for a visible top-level window of CLASS
//   probe controls CLASS            the window's client size, style and each child
//   probe box SECONDS               waits for a message box: title, text, buttons
//   probe gone SECONDS              waits until no message box is open
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Narrow(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

// The text of a window, CR LF written as \n so that each answer stays one line.
std::string TextOf(HWND window) {
    wchar_t text[8192] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    std::string utf8 = Narrow(text);
    std::string escaped;
    for (char ch : utf8) {
        if (ch == '\r')
            continue;
        escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    }
    return escaped;
}

std::string ClassOf(HWND window) {
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    return Narrow(name);
}

template <typename Found> HWND WaitFor(double seconds, Found found) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        if (HWND window = found())
            return window;
        if (static_cast<LONG>(GetTickCount() - deadline) > 0)
            return nullptr;
        Sleep(50);
    }
}

HWND VisibleWindow(const wchar_t* type) {
    HWND window = FindWindowW(type, nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND OpenBox() {
    HWND box = FindWindowW(L"#32770", nullptr);
    return box && IsWindowVisible(box) ? box : nullptr;
}

void PrintRect(const char* key, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", key, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
    if (GetParent(child) != reinterpret_cast<HWND>(parent))
        return TRUE;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
    RECT screen{};
    GetWindowRect(child, &screen);
    std::printf("control %d %s %ld %ld %ld %ld enabled=%d visible=%d screen=%ld,%ld text=%s\n",
                GetDlgCtrlID(child), ClassOf(child).c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, IsWindowEnabled(child) ? 1 : 0, IsWindowVisible(child) ? 1 : 0,
                (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2,
                TextOf(child).c_str());
    return TRUE;
}

int Controls(const wchar_t* type) {
    HWND window = VisibleWindow(type);
    if (!window)
        return 1;
    HDC screen = GetDC(nullptr);
    std::printf("dpi %d\n", GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    RECT client{};
    GetClientRect(window, &client);
    PrintRect("client", client);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    std::printf("maximizebox %d\nminimizebox %d\nthickframe %d\n", (style & WS_MAXIMIZEBOX) ? 1 : 0,
                (style & WS_MINIMIZEBOX) ? 1 : 0, (style & WS_THICKFRAME) ? 1 : 0);
    std::printf("title %s\n", TextOf(window).c_str());
    const HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    ICONINFO info{};
    BITMAP bitmap{};
    if (icon && GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap))
        std::printf("icon %ld %ld\n", bitmap.bmWidth, bitmap.bmHeight);
    HWND focus = nullptr;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
        focus = thread.hwndFocus;
    std::printf("focus %d\n", focus ? GetDlgCtrlID(focus) : 0);
    EnumChildWindows(window, &PrintChild, reinterpret_cast<LPARAM>(window));
    return 0;
}

BOOL CALLBACK PrintBoxPart(HWND child, LPARAM) {
    const std::string type = ClassOf(child);
    if (type == "Static" && !TextOf(child).empty())
        std::printf("text %s\n", TextOf(child).c_str());
    else if (type == "Button") {
        RECT r{};
        GetWindowRect(child, &r);
        std::printf("button %d %s screen=%ld,%ld\n", GetDlgCtrlID(child), TextOf(child).c_str(),
                    (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"window" && argc == 4) {
        return WaitFor(_wtof(argv[3]), [&] { return VisibleWindow(argv[2]); }) ? 0 : 1;
    }
    if (command == L"controls")
        return Controls(argv[2]);
    if (command == L"box") {
        HWND box = WaitFor(_wtof(argv[2]), OpenBox);
        if (!box)
            return 1;
        Sleep(100); // the captions are set as the box is activated
        std::printf("title %s\n", TextOf(box).c_str());
        const LONG_PTR style = GetWindowLongPtrW(box, GWL_STYLE);
        std::printf("sysmenu %d\n", (style & WS_SYSMENU) ? 1 : 0);
        EnumChildWindows(box, &PrintBoxPart, 0);
        return 0;
    }
    if (command == L"gone") {
        return WaitFor(_wtof(argv[2]), [] { return OpenBox() ? nullptr : GetDesktopWindow(); }) ? 0
                                                                                                : 1;
    }
    return 2;
}
