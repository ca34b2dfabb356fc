#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "Explanation.h"
#include "MessageBoxes.h"
#include "RandomSource.h"
#include "Regional.h"
#include "TaskState.h"

namespace tiklar::win {

class ExplanationWindow;

// The layout is kept in twips, 1440 to the inch, and shown at the system's
// dots per inch.
struct Twips {
    int left, top, width, height;
};
int PixelsOf(int twips, int dpi);

// The trainer's one window, as on Linux: it owns the task for the life of the
// process and is either Idle (a new task can be drawn and the language chosen)
// or Task open (the task can be answered or exported); the two differ only in
// which controls are enabled.
class TrainerWindow {
public:
    // The random source and the boxes are what tests replace; the window keeps
    // references to both.
    TrainerWindow(HINSTANCE instance, RandomSource& random, MessageBoxes& boxes,
                  Regional regional = Regional());
    ~TrainerWindow();
    TrainerWindow(const TrainerWindow&) = delete;
    TrainerWindow& operator=(const TrainerWindow&) = delete;

    HWND Handle() const { return window_; }
    // Tab and the arrow keys between the controls, as in a dialog box, and the
    // keys of the explanation window.
    bool TakesKey(MSG& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    HWND place(const wchar_t* type, int id, const Twips& at, DWORD style, DWORD exStyle,
               const wchar_t* text);
    void setTaskOpen(bool open);
    void command(int id, int notification);
    LRESULT labelColours(HDC dc, HWND label);

    void windowLoad();
    void cmbLPrClick();
    void cmdTaskClick();
    void cmdAnswerClick();
    void cmdFileClick();
    void cmdAboutClick();
    void showExplanation();

    std::wstring textOf(HWND control) const;

    HINSTANCE instance_;
    RandomSource& random_;
    MessageBoxes& boxes_;
    Regional regional_;
    TaskState task_;
    // The explanation of the task drawn last, built with it; none when it
    // cannot be built, and then the verdict offers no "Разбор".
    std::optional<Explanation> explanation_;
    std::string drawnAt_; // the time of day the task was drawn
    int dpi_ = 96;
    HWND window_ = nullptr;
    HWND focus_ = nullptr; // the control that had the focus when the window was left
    HFONT windowFont_ = nullptr;
    HFONT taskFont_ = nullptr;
    HWND lblTask = nullptr;
    HWND lblLPr = nullptr;
    HWND cmbLPr = nullptr;
    HWND cmdTask = nullptr;
    HWND cmdFile = nullptr;
    HWND lblAnswer = nullptr;
    HWND txtAnswer = nullptr;
    HWND cmdAnswer = nullptr;
    HWND cmdAbout = nullptr;
    // Made at the first "Разбор"; every later one shows its task in it.
    ExplanationWindow* explanationWindow_ = nullptr;
};

// Control identifiers, which tests use to find the controls.
enum ControlId : int {
    kLblTask = 101,
    kLblLPr,
    kCmbLPr,
    kCmdTask,
    kCmdFile,
    kLblAnswer,
    kTxtAnswer,
    kCmdAnswer,
    kCmdAbout,
};

// The trainer's class name, the same for every run.
inline constexpr const wchar_t* kTrainerClass = L"TiklarTrainer";

} // namespace tiklar::win
