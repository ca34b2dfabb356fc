#pragma once

#include <QLocale>
#include <QWidget>

#include <vector>

#include "StepSession.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tiklar {

class ArrayStrip;
class ListingView;

// The explanation step by step: the whole listing with the condition row
// framed, the rows that ran filled and the loop's row marked with i, the cells
// of A, c before and after with the other variables, and one sentence per
// step, with «Назад» and «Дальше» (←, →, Home, End; Space and Enter on the
// buttons). With «Проверь себя» on, the student first says whether the
// condition holds and what c becomes (for the sign test of two arrays: the
// least i it holds for and how many); the step then shows whether each was
// right, and the last one the score. The guesses are the student's own:
// nothing of them is written anywhere. The rules and texts are StepSession's.
class StepView final : public QWidget {
    Q_OBJECT

public:
    // The typed c is read by locale's number conventions, as the answer is.
    explicit StepView(QLocale locale, QWidget* parent = nullptr);

    // Shows the first step of e, in place of what was shown.
    void Show(const Explanation& e);
    // Goes to step `step` (from 0), as far as the steps to answer first allow.
    void ShowStep(int step);
    // The step where the student's reading leaves the program's run: once
    // shown, it names c there in both.
    void MarkParting(int step, int rightC, int misreadC);

    void First();
    void Back();
    void Next();
    void Last();

    int currentStep() const { return session_.Current(); }
    int stepCount() const { return session_.Count(); }
    // Room for the listing, the cells and the longest sentence.
    QSize wantedSize() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void setSelfCheck(bool on);
    void answerStep();
    void showStep();
    void showListing(const StepFrame& frame);
    void keepFocusOnTheSteps(const StepFrame& frame);
    void focusWhereTheStepsGoOn(const StepFrame& frame);

    QLocale locale_;
    StepSession session_;
    std::vector<QString> listing_;

    ListingView* txtListing = nullptr;
    ArrayStrip* arrayStrip = nullptr;
    QLabel* lblC = nullptr;
    QLabel* lblVariables = nullptr;
    QLabel* lblSentence = nullptr;
    QLabel* lblParting = nullptr;
    QWidget* guessPanel = nullptr;
    QLabel* lblQuestion = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNo = nullptr;
    QWidget* firstIPart = nullptr;
    QLineEdit* txtFirstI = nullptr;
    QWidget* countPart = nullptr;
    QLineEdit* txtCount = nullptr;
    QWidget* cPart = nullptr;
    QLineEdit* txtC = nullptr;
    QPushButton* cmdGuess = nullptr;
    QLabel* lblVerdict = nullptr;
    QPushButton* cmdBack = nullptr;
    QLabel* lblPosition = nullptr;
    QPushButton* cmdNext = nullptr;
    QCheckBox* chkSelfCheck = nullptr;
    QLabel* lblScore = nullptr;
};

} // namespace tiklar
