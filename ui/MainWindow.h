#pragma once

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "AnswerHistory.h"
#include "Explanation.h"
#include "MessageBoxes.h"
#include "RandomSource.h"
#include "TaskState.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tiklar {

class ExplanationWindow;
class ProgressWindow;

// The trainer's one window. It owns the task for the life of the process and is
// either Idle (a new task can be drawn and the language chosen) or Task open
// (the task can be answered or exported); the two differ only in which
// controls are enabled.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    // When the answer is checked, for the line of the results log, and when a
    // task is drawn, for the title of its explanation.
    using Clock = std::function<QDateTime()>;

    // The random source, the message boxes, the locale and the clock are what
    // tests replace; the window keeps references to the first two.
    MainWindow(RandomSource& random, MessageBoxes& boxes, QLocale locale = QLocale::system(),
               Clock clock = &QDateTime::currentDateTime);

    // The row of controls under the task, which the explanation keeps clear of.
    std::vector<const QWidget*> ControlsRow() const;

    const TaskState& task() const { return task_; }
    // The explanation of the task drawn last, when it could be built.
    const std::optional<Explanation>& explanation() const { return explanation_; }
    // How long a click waits for another program writing the log or the tasks
    // file; tests shorten it.
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }

    // «Мои успехи», opened by F8, by the verdict box and by «Разбор»; made at
    // the first opening.
    void showProgress();
    ProgressWindow* progressWindow() const { return progressWindow_; }
    // «Тренировка по слабым местам»: new tasks drawn with the history's weights.
    bool aimed() const { return aimed_; }

private:
    void createControls();
    void setFocusOrder();
    void connectEvents();
    void setTaskOpen(bool open);

    void windowLoad();
    void cmbLPrClick(int index);
    void cmdTaskClick();
    void cmdAnswerClick();
    void cmdFileClick();
    void cmdAboutClick();
    void showExplanation();
    void rememberAnswer(const QString& typed, const QDateTime& checkedAt);
    const std::vector<HistoryRecord>& history();
    static qint64 HistoryFileSize();
    void readSavedHistory();

    TaskState task_;
    // The explanation of the task drawn last, built with it; none in a release
    // build when it cannot be built, and then the verdict offers no "Разбор".
    std::optional<Explanation> explanation_;
    QString drawnAt_; // the time of day the task was drawn
    RandomSource& random_;
    MessageBoxes& boxes_;
    QLocale locale_;
    Clock clock_;
    std::chrono::milliseconds waitLimit_;

    QLabel* lblTask = nullptr;
    QLabel* lblLPr = nullptr;
    QComboBox* cmbLPr = nullptr;
    QPushButton* cmdTask = nullptr;
    QPushButton* cmdFile = nullptr;
    QLabel* lblAnswer = nullptr;
    QLineEdit* txtAnswer = nullptr;
    QPushButton* cmdAnswer = nullptr;
    QPushButton* cmdAbout = nullptr;
    // Made at the first "Разбор"; every later one shows its task in it.
    ExplanationWindow* explanationWindow_ = nullptr;
    // The history of answers, read from its file when first needed and kept
    // up to date with every answer checked here; read again when «Мои успехи»
    // opens, for the answers of other trainers in the folder.
    std::vector<HistoryRecord> history_;
    bool historyRead_ = false;
    qint64 historySize_ = -1;            // the file's size when history_ was last made whole
    std::vector<HistoryRecord> unsaved_; // answers the file could not take
    QString historyError_;               // why the file could not be read, when it could not
    bool aimed_ = false;
    ProgressWindow* progressWindow_ = nullptr;
};

} // namespace tiklar
