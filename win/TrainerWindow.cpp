#include "TrainerWindow.h"

#include <commctrl.h>

#include <chrono>

#include "DiagnosisText.h"
#include "ExplanationWindow.h"
#include "Languages.h"
#include "NewTask.h"
#include "TrainerFiles.h"
#include "TrainerTexts.h"
#include "WideText.h"

namespace tiklar::win {

namespace {

constexpr int kClientWidth = 9360;
constexpr int kClientHeight = 4368;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// How long a click waits for another trainer writing the same file.
constexpr std::chrono::seconds kWaitLimit(10);

// The fonts, in tenths of a point: the task's and the answer's "MS Sans Serif"
// at 9.6 points, the window's own at 8.
constexpr int kTaskFontTenths = 96;
constexpr int kWindowFontTenths = 80;

HFONT SansSerif(int tenthsOfPoint, int dpi) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(tenthsOfPoint, dpi, 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyW(font.lfFaceName, L"MS Sans Serif");
    return CreateFontIndirectW(&font);
}

// A colour that reads on the background: the system's text colour unless a
// scheme made both alike, then black or white.
COLORREF ReadableOn(COLORREF background, COLORREF text) {
    const auto luma = [](COLORREF c) {
        return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
    };
    const int difference = luma(background) - luma(text);
    if (difference > 100 || difference < -100)
        return text;
    return luma(background) > 127 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Waits for another trainer writing the same file up to the limit, then gives up.
ReplacementHook WaitingAtMost(std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return [deadline](ReplacementStep step) {
        return step != ReplacementStep::WaitingForWriter ||
               std::chrono::steady_clock::now() < deadline;
    };
}

} // namespace

int PixelsOf(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

TrainerWindow::TrainerWindow(HINSTANCE instance, RandomSource& random, MessageBoxes& boxes,
                             Regional regional)
    : instance_(instance), random_(random), boxes_(boxes), regional_(std::move(regional)) {
    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    windowFont_ = SansSerif(kWindowFontTenths, dpi_);
    taskFont_ = SansSerif(kTaskFontTenths, dpi_);

    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &TrainerWindow::Procedure;
    type.hInstance = instance_;
    type.hIcon = LoadIconW(instance_, L"TIKLAR");
    type.hIconSm = static_cast<HICON>(LoadImageW(instance_, L"TIKLAR", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kTrainerClass;
    RegisterClassExW(&type);

    // The client area has the fixed size; the frame is added around it.
    RECT frame{0, 0, PixelsOf(kClientWidth, dpi_), PixelsOf(kClientHeight, dpi_)};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    window_ = CreateWindowExW(0, kTrainerClass, Widen(kCaption).c_str(), kWindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    createControls();
    setTaskOpen(false);
    windowLoad();
    SetFocus(txtAnswer);
}

TrainerWindow::~TrainerWindow() {
    delete explanationWindow_;
    if (window_)
        DestroyWindow(window_);
    DeleteObject(windowFont_);
    DeleteObject(taskFont_);
}

LRESULT CALLBACK TrainerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TrainerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<TrainerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TrainerWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it, as in a dialog box.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                focus_ = focus;
        } else {
            SetFocus(focus_ && IsWindowEnabled(focus_) && IsWindowVisible(focus_) ? focus_
                                                                                  : txtAnswer);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        return labelColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
        // Closing the window ends the program at once; nothing is written then.
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Created in the order the focus takes with Tab: txtAnswer, cmdAnswer,
// cmdTask, cmdAbout, cmdFile, cmbLPr; labels take no focus, disabled controls
// are skipped.
void TrainerWindow::createControls() {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD button = child | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD label = child | SS_LEFT | SS_NOPREFIX;
    txtAnswer = place(L"EDIT", kTxtAnswer, {4968, 3960, 2040, 375},
                      child | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, L"");
    cmdAnswer = place(L"BUTTON", kCmdAnswer, {7056, 3930, 990, 375}, button, 0, L"Проверить");
    cmdTask = place(L"BUTTON", kCmdTask, {2244, 3930, 1330, 375}, button, 0, L"Новое задание");
    lblAnswer = place(L"STATIC", kLblAnswer, {4440, 3990, 480, 252}, label, 0, L"Ответ");
    cmdAbout = place(L"BUTTON", kCmdAbout, {8100, 3930, 1200, 375}, button, 0, L"О программе");
    cmdFile = place(L"BUTTON", kCmdFile, {3636, 3930, 720, 375}, button, 0, L"В файл");
    // Wraps at word boundaries within its width, breaks lines at each CR LF
    // and cuts off what is beyond its height.
    lblTask = place(L"STATIC", kLblTask, {60, 60, 9192, 3792}, label | WS_BORDER, 0, L"");
    cmbLPr = place(L"COMBOBOX", kCmbLPr, {540, 3975, 1715, 288},
                   child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, L"");
    lblLPr = place(L"STATIC", kLblLPr, {72, 3990, 432, 216}, label, 0, L"Язык");

    SendMessageW(lblTask, WM_SETFONT, reinterpret_cast<WPARAM>(taskFont_), FALSE);
    SendMessageW(txtAnswer, WM_SETFONT, reinterpret_cast<WPARAM>(taskFont_), FALSE);
    for (std::string_view name : kLanguageNames)
        SendMessageW(cmbLPr, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
    // The list opens below the field, tall enough for all five names; the
    // field itself takes the height of the layout.
    RECT shown{};
    GetWindowRect(cmbLPr, &shown);
    const int field =
        static_cast<int>(SendMessageW(cmbLPr, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int wanted = PixelsOf(288, dpi_);
    SendMessageW(cmbLPr, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 field + wanted - (shown.bottom - shown.top));
}

HWND TrainerWindow::place(const wchar_t* type, int id, const Twips& at, DWORD style, DWORD exStyle,
                          const wchar_t* text) {
    // A combo box's height is that of its field and its open list together.
    const int listRoom = type == std::wstring_view(L"COMBOBOX") ? PixelsOf(2400, dpi_) : 0;
    HWND control =
        CreateWindowExW(exStyle, type, text, style, PixelsOf(at.left, dpi_), PixelsOf(at.top, dpi_),
                        PixelsOf(at.width, dpi_), PixelsOf(at.height, dpi_) + listRoom, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);
    return control;
}

// The task's label has the system colour for highlighted text behind it,
// white in the default scheme; the other labels the window's own.
LRESULT TrainerWindow::labelColours(HDC dc, HWND label) {
    const int background = label == lblTask ? COLOR_HIGHLIGHTTEXT : COLOR_BTNFACE;
    SetBkColor(dc, GetSysColor(background));
    SetTextColor(dc, ReadableOn(GetSysColor(background), GetSysColor(COLOR_WINDOWTEXT)));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

bool TrainerWindow::TakesKey(MSG& message) {
    if (explanationWindow_ && explanationWindow_->TakesKey(message))
        return true;
    return window_ && IsDialogMessageW(window_, &message);
}

void TrainerWindow::setTaskOpen(bool open) {
    EnableWindow(cmdTask, !open);
    EnableWindow(cmbLPr, !open);
    EnableWindow(cmdAnswer, open);
    EnableWindow(cmdFile, open);
}

void TrainerWindow::command(int id, int notification) {
    switch (id) {
    case kCmbLPr:
        // Only an entry chosen from the list or with the arrow keys sets the
        // language; typing changes only the shown text.
        if (notification == CBN_SELCHANGE)
            cmbLPrClick();
        return;
    case kCmdTask:
    case kCmdAnswer:
    case kCmdFile:
    case kCmdAbout:
        if (notification != BN_CLICKED)
            return;
        if (id == kCmdTask)
            cmdTaskClick();
        else if (id == kCmdAnswer)
            cmdAnswerClick();
        else if (id == kCmdFile)
            cmdFileClick();
        else
            cmdAboutClick();
        return;
    default:
        // Enter and Escape come as IDOK and IDCANCEL: no button is the
        // window's default or cancel button.
        return;
    }
}

void TrainerWindow::windowLoad() {
    SendMessageW(cmbLPr, CB_SETCURSEL, 0, 0);
    cmbLPrClick();
}

void TrainerWindow::cmbLPrClick() {
    const auto index = SendMessageW(cmbLPr, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= kLanguageCount)
        return;
    task_.langIndex = static_cast<uint8_t>(index);
}

std::wstring TrainerWindow::textOf(HWND control) const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TrainerWindow::cmdTaskClick() {
    ExplanationTrace trace;
    NewTask(task_, random_, &trace);
    explanation_ = trace.Explain(task_, task_.langIndex);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t drawnAt[32];
    // The explanation window names its task by the time it was drawn.
    if (GetTimeFormatEx(nullptr, 0, &now, L"HH':'mm':'ss", drawnAt, 32) > 0)
        drawnAt_ = Narrow(drawnAt);
    if (explanationWindow_)
        explanationWindow_->NewerTaskDrawn();
    SetWindowTextW(lblTask, ShownText(task_.taskText).c_str());
    setTaskOpen(true);
    // The digits the student types next are the answer.
    SetFocus(txtAnswer);
}

void TrainerWindow::cmdAnswerClick() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const CheckOutcome outcome =
        CheckAnswer(task_, Narrow(textOf(txtAnswer)), boxes_, regional_, now,
                    explanation_.has_value(), WaitingAtMost(kWaitLimit));
    // An unchecked answer stays in the box: it is empty, or it is not a number
    // and the user can correct it.
    if (outcome == CheckOutcome::TaskStillOpen) {
        SetFocus(txtAnswer);
        return;
    }
    setTaskOpen(false);
    SetWindowTextW(txtAnswer, L"");
    SetFocus(cmdTask);
    if (outcome == CheckOutcome::ExplainWanted)
        showExplanation();
}

void TrainerWindow::cmdFileClick() {
    if (ExportTask(task_, Narrow(textOf(cmbLPr)), boxes_, WaitingAtMost(kWaitLimit)) !=
        ExportOutcome::Written)
        return;
    setTaskOpen(false);
    SetFocus(cmdTask);
}

void TrainerWindow::cmdAboutClick() {
    boxes_.Inform(kAboutTitle, AboutText());
}

// One explanation window serves every "Разбор": it shows the task just checked
// in place of the one before.
void TrainerWindow::showExplanation() {
    if (!explanationWindow_)
        explanationWindow_ = new ExplanationWindow(instance_, window_, regional_);
    const CheckedAnswer answer{task_.userAnswer, task_.userAnswer == task_.expectedAnswer};
    explanationWindow_->Explain(*explanation_, answer, drawnAt_,
                                DiagnoseAnswer(task_, *explanation_, task_.userAnswer));
}

} // namespace tiklar::win
