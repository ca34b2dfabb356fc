#include "SystemBoxes.h"

#include "WideText.h"

namespace tiklar::win {

namespace {

// The box being opened on this thread; boxes are modal, so one at a time.
struct OpeningBox {
    BoxButtons buttons = BoxButtons::Ok;
    HHOOK hook = nullptr;
    HWND box = nullptr;
    WNDPROC boxProcedure = nullptr;
    bool explain = false;
};
thread_local OpeningBox* opening = nullptr;

struct Caption {
    int id;
    const wchar_t* text;
};
// No access keys, as on the window's own buttons.
constexpr Caption kCaptions[] = {
    {IDOK, L"ОК"}, {IDYES, L"Да"}, {IDNO, L"Нет"}, {IDCANCEL, L"Отмена"}, {IDHELP, L"Разбор"},
};

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    OpeningBox& state = *opening;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // "Разбор" closes the box as OK does; the box never asks for help.
        if (LOWORD(wParam) == IDHELP) {
            state.explain = true;
            EndDialog(box, IDOK);
            return 0;
        }
        // Escape, which a Yes/No box leaves unanswered, means No.
        if (LOWORD(wParam) == IDCANCEL && state.buttons == BoxButtons::YesNo) {
            EndDialog(box, IDNO);
            return 0;
        }
    }
    return CallWindowProcW(state.boxProcedure, box, message, wParam, lParam);
}

// Sees the box as it opens: its buttons get their captions and its procedure
// the two answers above.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    OpeningBox& state = *opening;
    if (code == HCBT_ACTIVATE && !state.box) {
        state.box = reinterpret_cast<HWND>(wParam);
        for (const Caption& caption : kCaptions)
            if (HWND button = GetDlgItem(state.box, caption.id))
                SetWindowTextW(button, caption.text);
        state.boxProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(state.box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProcedure)));
    }
    return CallNextHookEx(state.hook, code, wParam, lParam);
}

UINT StyleOf(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::Ok:
        return MB_OK;
    case BoxButtons::OkExplain:
        return MB_OK | MB_HELP;
    case BoxButtons::YesNo:
        return MB_YESNO;
    case BoxButtons::YesNoCancel:
        return MB_YESNOCANCEL;
    }
    return MB_OK;
}

} // namespace

BoxAnswer SystemBoxes::Ask(const std::string& title, const std::string& text, BoxButtons buttons) {
    OpeningBox state;
    state.buttons = buttons;
    OpeningBox* outer = opening;
    opening = &state;
    state.hook = SetWindowsHookExW(WH_CBT, &WatchBoxes, nullptr, GetCurrentThreadId());
    const int chosen = MessageBoxW(owner_, ShownText(text).c_str(), Widen(title).c_str(),
                                   StyleOf(buttons) | MB_DEFBUTTON1 | MB_APPLMODAL);
    if (state.hook)
        UnhookWindowsHookEx(state.hook);
    opening = outer;
    switch (chosen) {
    case IDOK:
        return state.explain ? BoxAnswer::Explain : BoxAnswer::Ok;
    case IDYES:
        return BoxAnswer::Yes;
    case IDNO:
        return BoxAnswer::No;
    default:
        // Closed without a choice.
        return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
    }
}

} // namespace tiklar::win
