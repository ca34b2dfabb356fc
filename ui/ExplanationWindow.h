#pragma once

#include <QLocale>
#include <QSize>
#include <QWidget>

#include <vector>

#include "DiagnosisText.h"
#include "Explanation.h"
#include "ExplanationText.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;

namespace tiklar {

class StepView;

// The explanation of one task («Разбор») in a window of its own: not modal, so
// it can stay beside the trainer while the next task is drawn, and closed with
// Escape. It shows the task step by step, and the full table one click away.
// It holds its own copy of the explanation, so a new task leaves it as it is.
class ExplanationWindow final : public QWidget {
    Q_OBJECT

public:
    // A window of its own that closes with the trainer's window; the typed c of
    // «Проверь себя» is read by locale's conventions.
    explicit ExplanationWindow(QWidget* trainer, QLocale locale = QLocale::system());

    // Shows e, with the user's checked answer, in place of what was shown, and
    // brings the window to the front. drawnAt names the task: when it was drawn.
    // A wrong answer's diagnosis goes above both tabs, and the step view
    // opens where its first misreading leaves the program's run.
    void Explain(const Explanation& e, const CheckedAnswer& answer, const QString& drawnAt,
                 const AnswerDiagnosis& diagnosis = {});
    // A newer task has been drawn: the title says that this one is the previous.
    void NewerTaskDrawn();
    // The trainer's row of controls, which the window never covers when it
    // places itself; without it, it keeps off the whole trainer.
    void KeepClearOf(std::vector<const QWidget*> controls) { controls_ = std::move(controls); }
    // Opens the step view at step `step` (from 0) of what is shown.
    void ShowStep(int step);

signals:
    // Its «Мои успехи» button was clicked.
    void progressWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize wantedSize() const;
    void fitToText();
    void placeBesideTrainer();
    QSize readableSize() const;
    void keepOnScreen();
    int controlsTop() const;
    void refitToFrame();

    QLabel* lblDiagnosis = nullptr;
    QTabWidget* tabs = nullptr;
    QScrollArea* stepPage = nullptr;
    StepView* stepView = nullptr;
    QPlainTextEdit* txtExplanation = nullptr;
    QString drawnAt_;
    // The table's longest line, for sizing the window
    // without laying the whole table out.
    QString longestLine_;
    // The size the window last gave itself; once the user changes it, it stays.
    QSize fittedSize_;
    bool userSized_ = false;
    QPoint placedAt_; // where the window last put itself
    std::vector<const QWidget*> controls_;
    bool framed_ = false; // the window manager's frame is known
};

} // namespace tiklar
