#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "DiagnosisText.h"
#include "Explanation.h"
#include "ExplanationText.h"
#include "Regional.h"
#include "StepSession.h"

namespace tiklar::win {

// The explanation of one task («Разбор») in a window of its own, as on Linux:
// not modal, so it can stay beside the trainer while the next task is drawn,
// closed with Escape; «Пошагово» (the listing with the condition row framed,
// the rows that ran filled and the loop's row marked with i, the cells of A,
// c and the other variables, one sentence per step, «Назад» and «Дальше» with
// ←, →, Home and End, «Проверь себя») and «Вся таблица». It only lays out what
// StepSession and the explanation's text give.
class ExplanationWindow {
public:
    // Owned by the trainer's window, with which it closes; the typed c of
    // «Проверь себя» is read by the regional conventions, as the answer is.
    ExplanationWindow(HINSTANCE instance, HWND trainer, Regional regional);
    ~ExplanationWindow();
    ExplanationWindow(const ExplanationWindow&) = delete;
    ExplanationWindow& operator=(const ExplanationWindow&) = delete;

    // Shows e with the user's checked answer in place of what was shown and
    // brings the window to the front; a wrong answer's diagnosis goes above
    // both tabs, and the steps open where its first misreading leaves the run.
    void Explain(const Explanation& e, const CheckedAnswer& answer, const std::string& drawnAt,
                 const AnswerDiagnosis& diagnosis = {});
    // A newer task has been drawn: the title says that this one is the previous.
    void NewerTaskDrawn();
    HWND Handle() const { return window_; }
    // The keys of the steps, Escape, and Tab between the controls.
    bool TakesKey(MSG& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND make(const wchar_t* type, int id, DWORD style, const wchar_t* text = L"",
              DWORD exStyle = 0);
    void createControls();
    void layOut();
    void showTab(int tab);
    void showStep();
    void answerStep();
    void command(int id, int notification);
    void drawListingRow(const DRAWITEMSTRUCT& item);
    void drawCells(const DRAWITEMSTRUCT& item);
    int lineHeight() const { return lineHeight_; }

    HINSTANCE instance_;
    HWND trainer_;
    Regional regional_;
    StepSession session_;
    StepFrame frame_;
    std::vector<std::string> listing_;
    std::string drawnAt_;
    HWND window_ = nullptr;
    HWND focus_ = nullptr; // the control that had the focus when the window was left
    HFONT font_ = nullptr;
    HFONT monospace_ = nullptr;
    int lineHeight_ = 16;
    int charWidth_ = 8;
    int dpi_ = 96;

    HWND lblDiagnosis = nullptr;
    HWND tabs = nullptr;
    HWND lstListing = nullptr;
    HWND picCells = nullptr;
    HWND lblC = nullptr;
    HWND lblVariables = nullptr;
    HWND lblSentence = nullptr;
    HWND lblParting = nullptr;
    HWND lblQuestion = nullptr;
    HWND optYes = nullptr;
    HWND optNo = nullptr;
    HWND lblFirstI = nullptr;
    HWND txtFirstI = nullptr;
    HWND lblCount = nullptr;
    HWND txtCount = nullptr;
    HWND lblNewC = nullptr;
    HWND txtC = nullptr;
    HWND cmdGuess = nullptr;
    HWND lblVerdict = nullptr;
    HWND cmdBack = nullptr;
    HWND lblPosition = nullptr;
    HWND cmdNext = nullptr;
    HWND chkSelfCheck = nullptr;
    HWND lblScore = nullptr;
    HWND txtExplanation = nullptr;
};

// The class name, which tests use to find the window.
inline constexpr const wchar_t* kExplanationClass = L"TiklarExplanation";

} // namespace tiklar::win
