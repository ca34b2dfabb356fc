/*
 * Shows the explanation of a task in a window of its own, with a step page and a page holding the
 * whole table as text. Explain loads the session, the listing and the texts, then sizes, places
 * and shows the window. From then on buttons and keys move the session, and showStep copies its
 * current frame into frame_, sets the controls from it and calls layOut. The listing and the cells
 * are painted by the window itself from frame_, so a changed frame shows there after they are
 * invalidated. Closing hides the window and keeps its contents.
 */
#include "ExplanationWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "StepCheck.h"
#include "TrainerTexts.h"
#include "WideText.h"

namespace tiklar::win {

namespace {

// Control numbers, by which WM_COMMAND and WM_DRAWITEM tell the controls apart. They start well
// above IDOK and IDCANCEL, which IsDialogMessageW can send as commands of its own.
enum : int {
    kLblDiagnosis = 201,
    kTabs,
    kLstListing,
    kPicCells,
    kLblC,
    kLblVariables,
    kLblSentence,
    kLblParting,
    kLblQuestion,
    kOptYes,
    kOptNo,
    kLblFirstI,
    kTxtFirstI,
    kLblCount,
    kTxtCount,
    kLblNewC,
    kTxtC,
    kCmdGuess,
    kLblVerdict,
    kCmdBack,
    kLblPosition,
    kCmdNext,
    kChkSelfCheck,
    kLblScore,
    kTxtExplanation,
};

// Captions of the three rows of cells; drawCells uses the row number as the index, so the order
// here is the order on the screen.
constexpr const char* kCellCaptions[] = {"i", "до прохода", "после"};

bool Holds(const std::vector<int>& indices, int index) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

bool HoldsRow(const std::vector<std::size_t>& rows, std::size_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

void SetText(HWND control, const std::string& utf8) {
    SetWindowTextW(control, ShownText(utf8).c_str());
}

void Show(HWND control, bool shown) {
    ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

std::wstring TextOf(HWND control) {
    // The extra character is for the terminating null. The reported length may exceed the real
    // one, so the string is then cut to what was copied: for "12" the buffer has 3 characters and
    // the result 2.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Each CR or LF counts as one break: "a\nb" gives 2. Empty text gives 0 and not 1, so an absent
// diagnosis adds no height.
int LineCount(const std::string& text) {
    if (text.empty())
        return 0;
    return 1 + static_cast<int>(std::count_if(text.begin(), text.end(),
                                              [](char ch) { return ch == '\n' || ch == '\r'; }));
}

// The caller owns the font and has to delete it. The face name must fit lfFaceName, 32 characters
// with its null.
HFONT MakeFont(const wchar_t* face, int points, int dpi, BYTE pitch) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters without the internal leading. Ten
    // points at 96 dpi give -13.
    font.lfHeight = -MulDiv(points, dpi, 72);
    font.lfWeight = FW_NORMAL;
    // Asks for a font with Cyrillic letters, which the listing captions and the explanation need.
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfPitchAndFamily = pitch;
    lstrcpyW(font.lfFaceName, face);
    return CreateFontIndirectW(&font);
}

} // namespace

// The order matters: the fonts and their measures come first, since creating the list box already
// asks for its row height, then the window, then the controls, which need it as their parent.
ExplanationWindow::ExplanationWindow(HINSTANCE instance, HWND trainer, Regional regional)
    : instance_(instance), trainer_(trainer), regional_(std::move(regional)) {
    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
    monospace_ = MakeFont(L"Courier New", 10, dpi_, FIXED_PITCH | FF_MODERN);
    HDC dc = GetDC(nullptr);
    // Metrics are those of the font selected into the DC, so the monospace font goes in for the
    // measuring and the old one comes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, monospace_);
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // This height and the average width below are the units for the listing rows, the cells and
    // the window size.
    lineHeight_ = text.tmHeight + text.tmExternalLeading;
    charWidth_ = text.tmAveCharWidth;

    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &ExplanationWindow::Procedure;
    type.hInstance = instance_;
    type.hIcon = LoadIconW(instance_, L"TIKLAR");
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour number plus one in place of a brush here.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kExplanationClass;
    RegisterClassExW(&type);
    // The trainer is the owner, not a parent: this window stays above it and is destroyed with it.
    // The last argument hands this object to Procedure. The size is provisional, as Explain sets
    // the real one.
    window_ = CreateWindowExW(0, kExplanationClass, Widen(kExplanationTitle).c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              MulDiv(720, dpi_, 96), MulDiv(560, dpi_, 96), trainer_, nullptr,
                              instance_, this);
    createControls();
}

ExplanationWindow::~ExplanationWindow() {
    // window_ is already null if the owner took the window down with it. The fonts go after the
    // window, because its controls use them to the end.
    if (window_)
        DestroyWindow(window_);
    DeleteObject(font_);
    DeleteObject(monospace_);
}

LRESULT CALLBACK ExplanationWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    // The first message that carries the object's pointer. It is stored with the window, and
    // window_ is set here too, since handle needs it before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ExplanationWindow*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<ExplanationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no object yet and get the default treatment.
    return self ? self->handle(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ExplanationWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it, as in a dialog box.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // The focus may already be outside this window; then the control remembered earlier
            // stays.
            if (focus && IsChild(window_, focus))
                focus_ = focus;
        } else {
            // The remembered control may have been hidden or disabled by a later step, so «Дальше»
            // is next in line, and the window itself if that is disabled too.
            SetFocus(focus_ && IsWindowEnabled(focus_) && IsWindowVisible(focus_) ? focus_
                     : IsWindowEnabled(cmdNext)                                   ? cmdNext
                                                                                  : window_);
        }
        return 0;
    case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE)
            showTab(TabCtrl_GetCurSel(tabs));
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_MEASUREITEM:
        // The row height of the listing. Explain and layOut compute with the same lineHeight_ + 2,
        // so the three have to change together.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            static_cast<UINT>(lineHeight_ + 2);
        return TRUE;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The two controls that leave their painting to this window: the owner-drawn list box and
        // the owner-drawn static.
        if (item.CtlID == kLstListing)
            drawListingRow(item);
        else if (item.CtlID == kPicCells)
            drawCells(item);
        return TRUE;
    }
    case WM_CLOSE:
        // Closing only hides it: the next «Разбор» shows it again.
        ShowWindow(window_, SW_HIDE);
        return 0;
    case WM_DESTROY:
        // Keeps the destructor, layOut and TakesKey from using a window that is gone.
        window_ = nullptr;
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Creates a control at a token size, hidden unless style has WS_VISIBLE: layOut gives it its place
// and showStep or showTab its visibility. The id travels in the menu argument, as Windows expects
// for child windows.
HWND ExplanationWindow::make(const wchar_t* type, int id, DWORD style, const wchar_t* text,
                             DWORD exStyle) {
    HWND control =
        CreateWindowExW(exStyle, type, text, WS_CHILD | style, 0, 0, 10, 10, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

// The page controls are children of the window and not of the tab control, so their commands and
// drawing requests come straight to handle. In return layOut has to raise them above the tabs.
void ExplanationWindow::createControls() {
    constexpr DWORD label = SS_LEFT | SS_NOPREFIX;
    constexpr DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    lblDiagnosis = make(L"STATIC", kLblDiagnosis, label);
    // WS_CLIPSIBLINGS keeps the tab control from painting over the page controls that lie above
    // it.
    tabs = make(WC_TABCONTROLW, kTabs, WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP);
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<wchar_t*>(L"Пошагово");
    TabCtrl_InsertItem(tabs, 0, &tab);
    tab.pszText = const_cast<wchar_t*>(L"Вся таблица");
    TabCtrl_InsertItem(tabs, 1, &tab);

    // LBS_NOINTEGRALHEIGHT keeps the height layOut gives instead of rounding it to whole rows.
    // Nothing can be selected; the highlight comes from the frame.
    lstListing = make(L"LISTBOX", kLstListing,
                      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOSEL | LBS_NOINTEGRALHEIGHT, L"",
                      WS_EX_CLIENTEDGE);
    SendMessageW(lstListing, WM_SETFONT, reinterpret_cast<WPARAM>(monospace_), FALSE);
    picCells = make(L"STATIC", kPicCells, SS_OWNERDRAW);
    lblC = make(L"STATIC", kLblC, label);
    lblVariables = make(L"STATIC", kLblVariables, label);
    // Replaces the message font that make has just set.
    for (HWND mono : {lblC, lblVariables})
        SendMessageW(mono, WM_SETFONT, reinterpret_cast<WPARAM>(monospace_), FALSE);
    lblSentence = make(L"STATIC", kLblSentence, label);
    lblParting = make(L"STATIC", kLblParting, label);
    lblQuestion = make(L"STATIC", kLblQuestion, label, Widen(kHeldQuestion).c_str());
    optYes = make(L"BUTTON", kOptYes, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                  Widen(kHeldYes).c_str());
    optNo = make(L"BUTTON", kOptNo, BS_AUTORADIOBUTTON, Widen(kHeldNo).c_str());
    lblFirstI = make(L"STATIC", kLblFirstI, label, Widen(kFirstHeldQuestion).c_str());
    txtFirstI = make(L"EDIT", kTxtFirstI, WS_TABSTOP | WS_GROUP | ES_CENTER | ES_AUTOHSCROLL, L"",
                     WS_EX_CLIENTEDGE);
    lblCount = make(L"STATIC", kLblCount, label, Widen(kHeldCountQuestion).c_str());
    txtCount =
        make(L"EDIT", kTxtCount, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, L"", WS_EX_CLIENTEDGE);
    lblNewC = make(L"STATIC", kLblNewC, label, Widen(kNewCQuestion).c_str());
    txtC = make(L"EDIT", kTxtC, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, L"", WS_EX_CLIENTEDGE);
    cmdGuess = make(L"BUTTON", kCmdGuess, button, Widen(kGuessButton).c_str());
    lblVerdict = make(L"STATIC", kLblVerdict, label);
    cmdBack = make(L"BUTTON", kCmdBack, button | WS_GROUP, Widen(kStepBackButton).c_str());
    lblPosition = make(L"STATIC", kLblPosition, SS_CENTER | SS_NOPREFIX);
    cmdNext = make(L"BUTTON", kCmdNext, button, Widen(kStepNextButton).c_str());
    chkSelfCheck =
        make(L"BUTTON", kChkSelfCheck, WS_TABSTOP | BS_AUTOCHECKBOX, Widen(kSelfCheckBox).c_str());
    lblScore = make(L"STATIC", kLblScore, label);
    txtExplanation = make(L"EDIT", kTxtExplanation,
                          WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                              ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                          L"", WS_EX_CLIENTEDGE);
    SendMessageW(txtExplanation, WM_SETFONT, reinterpret_cast<WPARAM>(monospace_), FALSE);
}

// Fills both pages, opens the step page and brings the window to the front. The session has to get
// the explanation before a parting is marked or a pass is gone to; WebTrainer::Explained follows
// the same order.
void ExplanationWindow::Explain(const Explanation& e, const CheckedAnswer& answer,
                                const std::string& drawnAt, const AnswerDiagnosis& diagnosis) {
    drawnAt_ = drawnAt;
    SetWindowTextW(window_, Widen(ExplanationWindowTitle(drawnAt, false)).c_str());
    const std::string table = ExplanationText(e, ExplanationForm::Full, &answer);
    SetText(txtExplanation, table);
    listing_ = e.listing;
    session_.Show(e);
    std::string lines = diagnosis.lines;
    // A line end at the close would count as one more, empty line: "a\nb\n" would give 3 instead
    // of 2.
    if (!lines.empty() && lines.back() == '\n')
        lines.pop_back();
    SetText(lblDiagnosis, lines);
    // With a misreading found, the steps open at the pass where its C parts from the right one;
    // otherwise they open where Show leaves the session.
    if (!diagnosis.found.empty()) {
        const Diagnosis& first = diagnosis.found.front();
        session_.MarkParting(static_cast<int>(first.pass), first.rightC, first.misreadC);
        session_.GoTo(static_cast<int>(first.pass));
    }
    SendMessageW(lstListing, LB_RESETCONTENT, 0, 0);
    for (const std::string& row : listing_)
        SendMessageW(lstListing, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(row).c_str()));

    // Wide enough for the whole table, within the screen's work area, to the
    // right of the trainer where it fits there.
    std::size_t widest = 0;
    std::size_t from = 0;
    const std::wstring wide = Widen(table);
    // Finds the longest line. For "ab\ncde" the passes give 2 and 3; the last line has no line
    // end, so it stops at the size, 6, and from becomes 7, which ends the loop.
    while (from <= wide.size()) {
        const std::size_t end = std::min(wide.find(L'\n', from), wide.size());
        widest = std::max(widest, end - from);
        from = end + 1;
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The text is monospace, so characters times the average width give its width: at 96 dpi 80
    // characters of 8 pixels come to 640 + 80 = 720.
    const int width = std::clamp(static_cast<int>(widest) * charWidth_ + MulDiv(80, dpi_, 96),
                                 MulDiv(640, dpi_, 96), static_cast<int>(work.right - work.left));
    // As high as the step page needs: the listing, the cells, eleven lines of
    // text and two rows of controls, the tabs and the diagnosis above them.
    const int row = MulDiv(24, dpi_, 96);
    // The terms repeat the heights layOut hands out. With 8 listing rows, a line height of 16, 96
    // dpi and no diagnosis this is 144 + 72 + 192 + 48 + 100 = 556.
    const int wanted = static_cast<int>(listing_.size()) * (lineHeight_ + 2) +
                       3 * (lineHeight_ * 3 / 2) + (11 + LineCount(lines) + 1) * lineHeight_ +
                       2 * row + MulDiv(100, dpi_, 96);
    int height = std::min(wanted, static_cast<int>(work.bottom - work.top));
    RECT trainer{};
    GetWindowRect(trainer_, &trainer);
    // To the right of the trainer where it fits there, else below it, made
    // as small as the step page allows; else over the task's text, never over
    // the trainer's row of controls where the screen has room below it.
    int left = trainer.right + 8;
    int top = trainer.top;
    if (left + width > work.right) {
        left = std::max(static_cast<int>(work.left), static_cast<int>(trainer.left));
        top = trainer.bottom + 8;
        // Two thirds of the wanted height is the least that is accepted below the trainer. Say 600
        // is wanted and the work area ends at 1040: from top 508 there are 532 left, at least 400,
        // so the height becomes 532. From top 708 there are 332, too few, so the window keeps 600
        // and moves up to 440.
        const int least = wanted * 2 / 3;
        if (top + height > work.bottom && work.bottom - top >= least)
            height = work.bottom - top;
        else if (top + height > work.bottom)
            top = std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
    }
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Selecting a tab from code sends no TCN_SELCHANGE, so the page has to be switched by hand on
    // the next line.
    TabCtrl_SetCurSel(tabs, 0);
    showTab(0);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(cmdNext);
}

void ExplanationWindow::NewerTaskDrawn() {
    // An empty drawnAt_ means nothing has been explained yet, so there is no title to mark as
    // outdated.
    if (!drawnAt_.empty())
        SetWindowTextW(window_, Widen(ExplanationWindowTitle(drawnAt_, true)).c_str());
}

// Turning to the table hides the whole step page by this list, so a control added to that page has
// to be added here too. On the way back showStep decides what is visible.
void ExplanationWindow::showTab(int tab) {
    Show(txtExplanation, tab == 1);
    if (tab == 1) {
        for (HWND control :
             {lstListing,  picCells, lblC,         lblVariables, lblSentence, lblParting,
              lblQuestion, optYes,   optNo,        lblFirstI,    txtFirstI,   lblCount,
              txtCount,    lblNewC,  txtC,         cmdGuess,     lblVerdict,  cmdBack,
              lblPosition, cmdNext,  chkSelfCheck, lblScore})
            Show(control, false);
        return;
    }
    showStep();
}

// Lays out the current step on the step page; what a step does not show is hidden.
void ExplanationWindow::showStep() {
    // Taken even when the table is in front, so that the drawing methods, which read frame_, do
    // not lag behind the session. The controls catch up when showTab calls this method again.
    frame_ = session_.Frame();
    if (TabCtrl_GetCurSel(tabs) != 0)
        return;
    const StepFrame& f = frame_;
    Show(lstListing, true);
    // The list box keeps the same strings from step to step and does not know that their
    // highlighting changed, so it has to be told to repaint.
    InvalidateRect(lstListing, nullptr, TRUE);
    Show(picCells, !f.before.empty());
    InvalidateRect(picCells, nullptr, TRUE);
    SetText(lblC, f.c);
    SetText(lblVariables, f.variables);
    Show(lblC, true);
    Show(lblVariables, true);
    SetText(lblSentence, f.sentence);
    // The sentence gives way to the questions while the student is guessing.
    Show(lblSentence, !f.guessing);
    SetText(lblParting, f.parting);
    Show(lblParting, !f.parting.empty());
    Show(lblQuestion, f.guessing && f.asksCondition);
    Show(optYes, f.guessing && f.asksCondition);
    Show(optNo, f.guessing && f.asksCondition);
    Show(lblFirstI, f.guessing && f.asksFirstI);
    Show(txtFirstI, f.guessing && f.asksFirstI);
    Show(lblCount, f.guessing && f.asksCount);
    Show(txtCount, f.guessing && f.asksCount);
    Show(lblNewC, f.guessing && f.asksC);
    Show(txtC, f.guessing && f.asksC);
    Show(cmdGuess, f.guessing);
    // This empties the guesses on each call, which is why answerStep does not come here when a
    // guess could not be read.
    if (f.guessing) {
        // Neither is chosen until the student chooses.
        SendMessageW(optYes, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(optNo, BM_SETCHECK, BST_UNCHECKED, 0);
        for (HWND line : {txtFirstI, txtCount, txtC})
            SetWindowTextW(line, L"");
    }
    SetText(lblVerdict, f.verdict);
    Show(lblVerdict, !f.verdict.empty());
    SetText(lblPosition, f.position);
    Show(cmdBack, true);
    Show(lblPosition, true);
    Show(cmdNext, true);
    Show(chkSelfCheck, true);
    EnableWindow(cmdBack, f.canBack);
    // «Дальше» disabled under the focus would pass it on; it goes to the
    // step's first question instead.
    const bool nextHadFocus = GetFocus() == cmdNext;
    EnableWindow(cmdNext, f.canNext);
    // The choice runs through the questions in their order in the row. Without questions the focus
    // goes to the window, where TakesKey still receives the arrow keys.
    if (nextHadFocus && !f.canNext)
        SetFocus(f.guessing ? (f.asksCondition ? optYes
                               : f.asksFirstI  ? txtFirstI
                               : f.asksCount   ? txtCount
                                               : txtC)
                            : window_);
    SetText(lblScore, f.score);
    Show(lblScore, !f.score.empty());
    // Comes last, because the layout depends on which controls are visible and how long their
    // texts are.
    layOut();
}

// Places the controls from the top down, the row of buttons from the bottom up. It reads
// visibility and text from the controls themselves, so it serves both a new step and a new window
// size.
void ExplanationWindow::layOut() {
    if (!window_)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = MulDiv(8, dpi_, 96);
    const int gap = MulDiv(6, dpi_, 96);
    const int row = MulDiv(24, dpi_, 96);
    const int width = client.right - 2 * margin;
    int y = margin;
    const std::wstring diagnosis = TextOf(lblDiagnosis);
    // Without a diagnosis its label is hidden and the tabs move up into its place.
    const bool diagnosed = !diagnosis.empty();
    Show(lblDiagnosis, diagnosed);
    if (diagnosed) {
        // One line more than the text has; Explain reckons with the same extra line in the
        // window's height.
        const int lines = LineCount(Narrow(diagnosis)) + 1;
        MoveWindow(lblDiagnosis, margin, y, width, lines * lineHeight_, TRUE);
        y += lines * lineHeight_ + gap;
    }
    MoveWindow(tabs, margin, y, width, client.bottom - margin - y, TRUE);
    RECT page{margin, y, margin + width, client.bottom - margin};
    // Shrinks the rectangle of the whole tab control to the area inside it, below the tabs.
    TabCtrl_AdjustRect(tabs, FALSE, &page);
    MoveWindow(txtExplanation, page.left, page.top, page.right - page.left, page.bottom - page.top,
               TRUE);
    // Moves it above the tab control in the order of siblings; otherwise the tabs would cover it.
    SetWindowPos(txtExplanation, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    const int left = page.left + gap;
    const int inner = page.right - page.left - 2 * gap;
    int at = page.top + gap;
    // Puts a control at the current height and moves on by its height and a gap. A hidden control
    // is placed as well but takes no room, so the next one moves up.
    const auto place = [&](HWND control, int height) {
        MoveWindow(control, left, at, inner, height, TRUE);
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (IsWindowVisible(control))
            at += height + gap;
    };
    place(lstListing, static_cast<int>(listing_.size()) * (lineHeight_ + 2) + 6);
    // Three rows of one and a half lines, the row height drawCells paints with.
    place(picCells, 3 * (lineHeight_ * 3 / 2) + 2);
    // C and the variables share one row, half the width each, so the height advances once for
    // both.
    MoveWindow(lblC, left, at, inner / 2, lineHeight_ + 2, TRUE);
    MoveWindow(lblVariables, left + inner / 2, at, inner / 2, lineHeight_ + 2, TRUE);
    for (HWND control : {lblC, lblVariables})
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    at += lineHeight_ + 2 + gap;
    place(lblSentence, 3 * lineHeight_);
    place(lblParting, 2 * lineHeight_);
    // The questions of «Проверь себя» in one row, each as wide as its text.
    int x = left;
    HDC dc = GetDC(window_);
    // Text is measured in the font of the DC, so it must be the one the questions and buttons are
    // drawn in. textWidth works until the DC is released at the end.
    HGDIOBJ old = SelectObject(dc, font_);
    const auto textWidth = [&](HWND control) {
        const std::wstring text = TextOf(control);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    bool asking = false;
    for (HWND control : {lblQuestion, optYes, optNo, lblFirstI, txtFirstI, lblCount, txtCount,
                         lblNewC, txtC, cmdGuess}) {
        if (!IsWindowVisible(control))
            continue;
        asking = true;
        const bool line = control == txtFirstI || control == txtCount || control == txtC;
        const bool choice = control == optYes || control == optNo;
        // The edit boxes have a fixed width. The others add room to their text: 24 pixels at 96
        // dpi for the mark of a choice or the edges of the button, 4 for a label.
        const int w = line ? MulDiv(60, dpi_, 96)
                           : textWidth(control) + (choice                ? MulDiv(24, dpi_, 96)
                                                   : control == cmdGuess ? MulDiv(24, dpi_, 96)
                                                                         : MulDiv(4, dpi_, 96));
        MoveWindow(control, x, at, w, row, TRUE);
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        x += w + gap;
    }
    // The questions share one row, which takes height if at least one of them is visible.
    if (asking)
        at += row + gap;
    place(lblVerdict, 2 * lineHeight_);
    // «Назад», the position and «Дальше» at the foot of the page, «Проверь себя» on the right.
    const int foot = page.bottom - gap - row - (IsWindowVisible(lblScore) ? lineHeight_ + gap : 0);
    const int buttonWidth = MulDiv(90, dpi_, 96);
    MoveWindow(cmdBack, left, foot, buttonWidth, row, TRUE);
    MoveWindow(lblPosition, left + buttonWidth + gap, foot + MulDiv(4, dpi_, 96), buttonWidth, row,
               TRUE);
    MoveWindow(cmdNext, left + 2 * (buttonWidth + gap), foot, buttonWidth, row, TRUE);
    // The room beyond the text is for the box itself; the width is needed first because the
    // control is aligned to the right edge.
    const int checkWidth = textWidth(chkSelfCheck) + MulDiv(28, dpi_, 96);
    MoveWindow(chkSelfCheck, left + inner - checkWidth, foot, checkWidth, row, TRUE);
    MoveWindow(lblScore, left, foot + row + gap, inner, lineHeight_, TRUE);
    for (HWND control : {cmdBack, lblPosition, cmdNext, chkSelfCheck, lblScore})
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    InvalidateRect(window_, nullptr, TRUE);
}

// The condition row framed, the rows that ran filled, the loop's row with i.
void ExplanationWindow::drawListingRow(const DRAWITEMSTRUCT& item) {
    // Windows passes -1 when the list box has no row to draw.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const std::size_t row = item.itemID;
    const bool filled = HoldsRow(frame_.rows, row);
    const int background = filled ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    // The whole row is painted first, so nothing of an earlier highlight or loop mark remains
    // under the text.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(background));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(filled ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text comes from listing_ and not from the list box. Explain replaces listing_ before it
    // refills the box, so the row number is checked against it.
    std::wstring text = row < listing_.size() ? Widen(listing_[row]) : L"";
    if (frame_.loopRow == row && !frame_.loopMark.empty())
        text += L"   ← " + Widen(frame_.loopMark);
    RECT at = item.rcItem;
    at.left += 4;
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &at,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    if (frame_.conditionRow == row) {
        // Two frames, one inside the other, make a line two pixels thick.
        RECT frame = item.rcItem;
        FrameRect(item.hDC, &frame, GetSysColorBrush(COLOR_HIGHLIGHT));
        InflateRect(&frame, -1, -1);
        FrameRect(item.hDC, &frame, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

// The cells of A: their indices, the values before the pass and after it; the
// cells the condition reads framed, the exchanged ones filled.
void ExplanationWindow::drawCells(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (frame_.before.empty())
        return;
    HGDIOBJ old = SelectObject(item.hDC, monospace_);
    SetBkMode(item.hDC, TRANSPARENT);
    // Has to agree with the height layOut gives this control, or the last row is cut off.
    const int rowHeight = lineHeight_ * 3 / 2;
    int captionWidth = 0;
    for (const char* caption : kCellCaptions) {
        const std::wstring text = Widen(caption);
        SIZE size{};
        GetTextExtentPoint32W(item.hDC, text.c_str(), static_cast<int>(text.size()), &size);
        captionWidth = std::max(captionWidth, static_cast<int>(size.cx));
    }
    // The widest caption and one character more, so that the cells of the three rows begin at the
    // same place.
    captionWidth += charWidth_;
    const int cellWidth = charWidth_ * 3 + lineHeight_;
    // Row 0 holds the indices, row 1 the values before the pass, row 2 those after it. While the
    // frame has no values after the pass, the third row stays blank.
    for (int line = 0; line < 3; ++line) {
        const bool after = line == 2;
        if (after && frame_.after.empty())
            break;
        const int top = item.rcItem.top + line * rowHeight;
        RECT caption{item.rcItem.left, top, item.rcItem.left + captionWidth, top + rowHeight};
        const std::wstring captionText = Widen(kCellCaptions[line]);
        SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(item.hDC, captionText.c_str(), -1, &caption,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        for (std::size_t n = 0; n < frame_.before.size(); ++n) {
            // The index as the program counts it: with a low bound of 1 the cell at position 2 is
            // number 3. The lists of compared and exchanged cells are searched for this number,
            // not for the position.
            const int index = frame_.lowBound + static_cast<int>(n);
            RECT cell{caption.right + static_cast<int>(n) * cellWidth, top,
                      caption.right + static_cast<int>(n + 1) * cellWidth, top + rowHeight};
            std::wstring text;
            bool filled = false;
            if (line == 0) {
                text = std::to_wstring(index);
            } else {
                const std::vector<int>& values = after ? frame_.after : frame_.before;
                // Relies on after, when it is not empty, having as many values as before.
                text = std::to_wstring(values[n]);
                // Exchanged cells are marked in the row after the pass, compared ones in the row
                // before it, since the condition reads the old values.
                filled = after && Holds(frame_.exchanged, index);
                FillRect(item.hDC, &cell,
                         GetSysColorBrush(filled ? COLOR_HIGHLIGHT : COLOR_WINDOW));
                FrameRect(item.hDC, &cell, GetSysColorBrush(COLOR_BTNSHADOW));
                if (!after && Holds(frame_.compared, index)) {
                    // Two frames inside the grey border, which stays visible around them.
                    RECT inner = cell;
                    InflateRect(&inner, -1, -1);
                    FrameRect(item.hDC, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
                    InflateRect(&inner, -1, -1);
                    FrameRect(item.hDC, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
                }
            }
            SetTextColor(item.hDC, GetSysColor(filled ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            DrawTextW(item.hDC, text.c_str(), -1, &cell,
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
    }
    // The DC belongs to the system, so it goes back with the font it came with.
    SelectObject(item.hDC, old);
}

// Collects the guesses and lets the session judge them. The fields are read even if the step does
// not ask for them; showStep emptied those when the questions appeared.
void ExplanationWindow::answerStep() {
    StepGuess guess;
    // With neither button chosen, held stays as StepGuess sets it up.
    if (SendMessageW(optYes, BM_GETCHECK, 0, 0) == BST_CHECKED)
        guess.held = true;
    else if (SendMessageW(optNo, BM_GETCHECK, 0, 0) == BST_CHECKED)
        guess.held = false;
    const NumberConventions numbers = regional_.Numbers();
    guess.c = ReadAnswer(Narrow(TextOf(txtC)), numbers);
    guess.firstI = ReadAnswer(Narrow(TextOf(txtFirstI)), numbers);
    guess.count = ReadAnswer(Narrow(TextOf(txtCount)), numbers);
    const StepVerdict verdict = session_.Answer(guess);
    if (!verdict.read) {
        // What to correct; the guesses stay as typed.
        SetText(lblVerdict, verdict.text);
        Show(lblVerdict, true);
        layOut();
        return;
    }
    showStep();
    // The field or button that had the focus may be hidden by now, so the focus moves to «Дальше»,
    // or to the window if there is no next step.
    SetFocus(frame_.canNext ? cmdNext : window_);
}

void ExplanationWindow::command(int id, int notification) {
    // Edit boxes report focus and text changes through the same message; those codes differ from
    // BN_CLICKED and are dropped here.
    if (notification != BN_CLICKED)
        return;
    switch (id) {
    case kCmdBack:
        session_.Back();
        showStep();
        break;
    case kCmdNext:
        session_.Next();
        showStep();
        break;
    case kCmdGuess:
        answerStep();
        break;
    case kChkSelfCheck:
        // An automatic check box has already switched when its click is reported, so this reads
        // the new state.
        session_.SetSelfCheck(SendMessageW(chkSelfCheck, BM_GETCHECK, 0, 0) == BST_CHECKED);
        showStep();
        break;
    default:
        break;
    }
}

// For the message loop to call before it dispatches a message: true means the message has been
// dealt with and must not be translated or dispatched again.
bool ExplanationWindow::TakesKey(MSG& message) {
    if (!window_ || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN) {
        wchar_t type[16] = L"";
        GetClassNameW(GetFocus(), type, 16);
        // The explanation is an edit box too, but a read-only one, so being in it does not count
        // as typing a guess.
        const bool typing = lstrcmpiW(type, L"EDIT") == 0 && GetFocus() != txtExplanation;
        switch (message.wParam) {
        case VK_ESCAPE:
            ShowWindow(window_, SW_HIDE);
            return true;
        case VK_RETURN:
            // Enter in a question field stands for the guess button. Elsewhere it goes on to
            // IsDialogMessageW, which handles it as in a dialog box.
            if (typing) {
                answerStep();
                return true;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
            // In an edit box these keys move the caret, and on the table page there are no steps
            // to move through. Otherwise they change the step, even with the focus on the tabs or
            // on an answer button.
            if (typing || GetFocus() == txtExplanation || TabCtrl_GetCurSel(tabs) != 0)
                break;
            if (message.wParam == VK_LEFT)
                session_.Back();
            else if (message.wParam == VK_RIGHT)
                session_.Next();
            else if (message.wParam == VK_HOME)
                session_.First();
            else
                session_.Last();
            showStep();
            return true;
        default:
            break;
        }
    }
    // Adds the keys of a dialog box, such as Tab between the controls. It dispatches the messages
    // it handles itself, so its result is passed on as it is.
    return IsDialogMessageW(window_, &message);
}

} // namespace tiklar::win
