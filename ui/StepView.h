#pragma once

#include <QLocale>
#include <QWidget>

#include <vector>

#include "StepSession.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tiklar {

class ArrayStrip;

// The explanation step by step: the listing with the rows that run
// highlighted, the cells of A, c before and after and one sentence per step,
// with «Назад» and «Дальше» (←, →, Home, End). With «Проверь себя» on, the
// student first says whether the condition holds and what c becomes; the
// step then shows whether each was right, and the last one the score. The
// guesses are the student's own: nothing of them is written anywhere.
class StepView final : public QWidget {
    Q_OBJECT

public:
    // The typed c is read by locale's number conventions, as the answer is.
    explicit StepView(QLocale locale, QWidget* parent = nullptr);

    // Shows the first step of e, in place of what was shown.
    void Show(const Explanation& e);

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
    void highlightRows(const std::vector<std::size_t>& rows);

    QLocale locale_;
    StepSession session_;

    QPlainTextEdit* txtListing = nullptr;
    ArrayStrip* arrayStrip = nullptr;
    QLabel* lblC = nullptr;
    QLabel* lblSentence = nullptr;
    QWidget* guessPanel = nullptr;
    QLabel* lblQuestion = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNo = nullptr;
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
