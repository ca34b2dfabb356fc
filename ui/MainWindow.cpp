#include "MainWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "AimedDraw.h"
#include "AnswerCheck.h"
#include "DisplayText.h"
#include "ExplanationWindow.h"
#include "HistoryFile.h"
#include "ListingTable.h"
#include "NameField.h"
#include "NewTask.h"
#include "ProgressWindow.h"
#include "ReadableText.h"
#include "TaskExport.h"
#include "TaskLabel.h"
#include "TiklarSettings.h"
#include "TrainerTexts.h"
#include "WaitingNote.h"

namespace tiklar {

namespace {

// The layout is kept in twips, 15 to a pixel at 96 dots per inch.
constexpr int Pixels(int twips) {
    return (twips + 7) / 15;
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

// Qt substitutes an installed sans-serif font with Cyrillic letters when this
// one is missing, as it is everywhere but on old Windows systems.
QFont SansSerif(qreal points) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setStretch(QFont::Unstretched);
    return font;
}

// The task label and the answer box have a font of their own; every other
// control uses the window's, the small font its captions were sized for. The
// fonts that stand in for it are wider: the condensed face of DejaVu Sans, the
// family that stands in for the task's font, at 7.5 points (10 pixels at 96
// dots per inch) keeps every caption whole within its fixed width, the longest
// being "Алгоритмический" in the language field.
QFont TaskFont() {
    return SansSerif(9.6);
}
QFont WindowFont() {
    QFont font = SansSerif(7.5);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setStretch(QFont::SemiCondensed);
    return font;
}

template <typename Control>
Control* Place(QWidget* window, const char* name, const QRect& twipsRect) {
    auto* control = new Control(window);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect);
    return control;
}

QLabel* PlaceLabel(QWidget* window, const char* name, const QRect& rect, const char* text) {
    auto* label = Place<QLabel>(window, name, rect);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    return label;
}

QPushButton* PlaceButton(QWidget* window, const char* name, const QRect& rect, const char* text) {
    auto* button = Place<QPushButton>(window, name, rect);
    button->setText(QString::fromUtf8(text));
    return button;
}

} // namespace

MainWindow::MainWindow(RandomSource& random, MessageBoxes& boxes, QLocale locale, Clock clock)
    : random_(random), boxes_(boxes), locale_(std::move(locale)), clock_(std::move(clock)),
      waitLimit_(WaitingNote::kDefaultLimit) {
    createControls();
    setFocusOrder();
    connectEvents();
    setTaskOpen(false);
    windowLoad();
}

void MainWindow::createControls() {
    setWindowTitle(QString::fromUtf8(kCaption));
    // A minimise button but no maximise button; the size never changes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Pixels(9360), Pixels(4368));
    setFont(WindowFont());

    lblTask = Place<TaskLabel>(this, "lblTask", TwipsRect(60, 60, 9192, 3792));
    lblTask->setTextFormat(Qt::PlainText);
    lblTask->setWordWrap(true);
    lblTask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTask->setMargin(2);
    lblTask->setFont(TaskFont());
    // The system colour for highlighted text, white in the usual colour schemes.
    // Its text takes a colour that stands out from it: in a dark scheme both the
    // background and the usual text colour are near-white.
    lblTask->setBackgroundRole(QPalette::HighlightedText);
    lblTask->setAutoFillBackground(true);
    KeepTextReadable(*lblTask);

    lblLPr = PlaceLabel(this, "lblLPr", TwipsRect(72, 3990, 432, 216), "Язык");

    cmbLPr = Place<QComboBox>(this, "cmbLPr", TwipsRect(540, 3975, 1715, 288));
    cmbLPr->setEditable(true);
    // A typed name can be wider than the field.
    cmbLPr->setLineEdit(new NameField(cmbLPr));
    cmbLPr->setInsertPolicy(QComboBox::NoInsert);
    // The box shows exactly what was typed, with no completion to an entry.
    cmbLPr->setCompleter(nullptr);
    for (std::string_view name : kLanguageNames)
        cmbLPr->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));

    cmdTask = PlaceButton(this, "cmdTask", TwipsRect(2244, 3930, 1330, 375), "Новое задание");
    cmdFile = PlaceButton(this, "cmdFile", TwipsRect(3636, 3930, 720, 375), "В файл");
    lblAnswer = PlaceLabel(this, "lblAnswer", TwipsRect(4440, 3990, 480, 252), "Ответ");

    txtAnswer = Place<QLineEdit>(this, "txtAnswer", TwipsRect(4968, 3960, 2040, 375));
    txtAnswer->setAlignment(Qt::AlignCenter);
    txtAnswer->setFont(TaskFont());

    cmdAnswer = PlaceButton(this, "cmdAnswer", TwipsRect(7056, 3930, 990, 375), "Проверить");
    cmdAbout = PlaceButton(this, "cmdAbout", TwipsRect(8100, 3930, 1200, 375), "О программе");
}

// Labels take no focus, so Tab visits only the controls below, skipping
// disabled ones; the focus starts in the answer box. A new task puts it back
// there and a check or an export on "Новое задание", so that the keys a student
// presses next go on with the work: the button that had it is disabled then, and
// the order alone would hand the focus to "О программе".
void MainWindow::setFocusOrder() {
    setTabOrder(txtAnswer, cmdAnswer);
    setTabOrder(cmdAnswer, cmdTask);
    setTabOrder(cmdTask, cmdAbout);
    setTabOrder(cmdAbout, cmdFile);
    setTabOrder(cmdFile, cmbLPr);
    txtAnswer->setFocus();
}

void MainWindow::connectEvents() {
    // Only an entry chosen from the list or with the arrow keys sets the
    // language. The box would also pick the entry whose text was typed once
    // editing ends; typing is meant to change only the shown text.
    disconnect(cmbLPr->lineEdit(), &QLineEdit::editingFinished, cmbLPr, nullptr);
    connect(cmbLPr, &QComboBox::activated, this, &MainWindow::cmbLPrClick);
    connect(cmdTask, &QPushButton::clicked, this, &MainWindow::cmdTaskClick);
    connect(cmdAnswer, &QPushButton::clicked, this, &MainWindow::cmdAnswerClick);
    connect(cmdFile, &QPushButton::clicked, this, &MainWindow::cmdFileClick);
    connect(cmdAbout, &QPushButton::clicked, this, &MainWindow::cmdAboutClick);
    // The window has no control of its own for «Мои успехи»: a key opens it.
    auto* progressKey = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(progressKey, &QShortcut::activated, this, &MainWindow::showProgress);
}

void MainWindow::setTaskOpen(bool open) {
    cmdTask->setEnabled(!open);
    cmbLPr->setEnabled(!open);
    cmdAnswer->setEnabled(open);
    cmdFile->setEnabled(open);
}

void MainWindow::windowLoad() {
    cmbLPr->setCurrentIndex(0);
    cmbLPrClick(0);
}

void MainWindow::cmbLPrClick(int index) {
    if (index < 0 || index >= kLanguageCount)
        return;
    task_.langIndex = static_cast<uint8_t>(index);
}

void MainWindow::cmdTaskClick() {
    ExplanationTrace trace;
    if (aimed_)
        AimedNewTask(task_, random_, WeightsFromHistory(history()), &trace);
    else
        NewTask(task_, random_, &trace);
    explanation_ = trace.Explain(task_, task_.langIndex);
    // The explanation window names its task by the time it was drawn.
    drawnAt_ = locale_.toString(clock_().time(), QStringLiteral("HH:mm:ss"));
    if (explanationWindow_)
        explanationWindow_->NewerTaskDrawn();
    lblTask->setText(DisplayText(QString::fromStdString(task_.taskText)));
    setTaskOpen(true);
    // The digits the student types next are the answer.
    txtAnswer->setFocus();
}

void MainWindow::cmdAnswerClick() {
    // An unchecked answer stays in the box: it is empty, or it is not a number
    // and the user can correct it.
    const QString typed = txtAnswer->text();
    const QDateTime now = clock_();
    CheckOutcome outcome;
    {
        WaitingNote waiting(*this, kResultsLogName, waitLimit_);
        outcome = CheckAnswer(task_, typed, boxes_, locale_, now, explanation_.has_value(),
                              waiting.Hook());
    }
    if (outcome == CheckOutcome::TaskStillOpen) {
        txtAnswer->setFocus();
        return;
    }
    rememberAnswer(typed, now);
    setTaskOpen(false);
    txtAnswer->clear();
    cmdTask->setFocus();
    if (outcome == CheckOutcome::ExplainWanted)
        showExplanation();
    if (outcome == CheckOutcome::ProgressWanted)
        showProgress();
}

void MainWindow::cmdFileClick() {
    WaitingNote waiting(*this, kTasksFileName, waitLimit_);
    if (ExportTask(task_, cmbLPr->currentText(), boxes_, waiting.Hook()) != ExportOutcome::Written)
        return;
    setTaskOpen(false);
    cmdTask->setFocus();
}

void MainWindow::cmdAboutClick() {
    boxes_.Inform(QString::fromUtf8(kAboutTitle), QString::fromStdString(AboutText()));
}

std::vector<const QWidget*> MainWindow::ControlsRow() const {
    return {lblLPr, cmbLPr, cmdTask, cmdFile, lblAnswer, txtAnswer, cmdAnswer, cmdAbout};
}

// One explanation window serves every "Разбор": it shows the task just checked
// in place of the one before, where the user left the window.
void MainWindow::showExplanation() {
    const CheckedAnswer answer{task_.userAnswer, task_.userAnswer == task_.expectedAnswer};
    if (!explanationWindow_) {
        explanationWindow_ = new ExplanationWindow(this, locale_);
        explanationWindow_->KeepClearOf(ControlsRow());
        connect(explanationWindow_, &ExplanationWindow::progressWanted, this,
                &MainWindow::showProgress);
    }
    explanationWindow_->Explain(*explanation_, answer, drawnAt_,
                                DiagnoseAnswer(task_, *explanation_, task_.userAnswer));
}

// The verdict has been given and the results log has it; a history that
// cannot take the answer is told, and the answer is still counted here.
void MainWindow::rememberAnswer(const QString& typed, const QDateTime& checkedAt) {
    const std::optional<HistoryRecord> record = RecordOfAnswer(
        task_, explanation_ ? &*explanation_ : nullptr, typed.toStdString(),
        {NormalisedAnswer::Kind::Number, task_.userAnswer}, checkedAt.toSecsSinceEpoch());
    if (!record)
        return;
    history();
    history_.push_back(*record);
    // Another trainer's answers since the last reading are read with the next.
    const bool current = HistoryFileSize() == historySize_;
    WaitingNote waiting(*this, kHistoryFileName, waitLimit_);
    if (const ReplacementResult saved =
            AppendHistoryRecord(*record, kHistoryFileName, waiting.Hook());
        !saved) {
        unsaved_.push_back(*record);
        boxes_.Inform(QString::fromUtf8(kErrorTitle), HistoryNotSavedText(saved));
        return;
    }
    historySize_ = current ? HistoryFileSize() : -1;
}

// -1 when there is none.
qint64 MainWindow::HistoryFileSize() {
    const QFileInfo file(QString::fromUtf8(kHistoryFileName));
    return file.exists() ? file.size() : -1;
}

// Read when first needed and again whenever the file is not as this trainer
// left it: the history is only ever appended to, so the same size is the
// same history. Answers the file could not take stay counted.
const std::vector<HistoryRecord>& MainWindow::history() {
    const qint64 size = HistoryFileSize();
    if (historyRead_ && size == historySize_)
        return history_;
    HistoryFileReading read = ReadHistoryFile();
    if (!read) {
        historyError_ = read.errorText;
        if (!historyRead_)
            history_ = unsaved_;
    } else {
        historyError_.clear();
        history_ = std::move(read.reading.records);
        history_.insert(history_.end(), unsaved_.begin(), unsaved_.end());
    }
    historyRead_ = true;
    historySize_ = size;
    return history_;
}

void MainWindow::showProgress() {
    // The records are kept once an answer or the aimed draw needed them; until
    // then the window sums the file up as it reads it, keeping none.
    std::optional<HistoryProgress> progress;
    if (historyRead_ && HistoryFileSize() == historySize_) {
        progress = ProgressOf(history_);
    } else {
        HistoryFileProgress read = ProgressOfHistoryFile(unsaved_);
        historyError_ = read.errorText;
        progress = read || !historyRead_ ? std::move(read.progress) : ProgressOf(history_);
    }
    if (!historyError_.isEmpty())
        boxes_.Inform(QString::fromUtf8(kErrorTitle),
                      historyError_ + QStringLiteral("\rОкно покажет ответы этого сеанса."));
    if (!progressWindow_) {
        progressWindow_ = new ProgressWindow(this, locale_);
        progressWindow_->setAimed(aimed_);
        connect(progressWindow_, &ProgressWindow::aimedChanged, this,
                [this](bool on) { aimed_ = on; });
        connect(progressWindow_, &ProgressWindow::readFileWanted, this,
                &MainWindow::readSavedHistory);
    }
    progressWindow_->Show(*progress);
}

void MainWindow::readSavedHistory() {
    const QString path = QFileDialog::getOpenFileName(
        progressWindow_, QStringLiteral("Добавить ответы из файла истории"), QString(),
        QStringLiteral("Файлы истории (*.txt);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    const HistoryImport import = ImportHistory(path);
    if (!import) {
        boxes_.Inform(QString::fromUtf8(kErrorTitle), import.errorText);
        return;
    }
    boxes_.Inform(QStringLiteral("Мои успехи"),
                  import.added ? QStringLiteral("Добавлено ответов: %1.").arg(import.added)
                               : QStringLiteral("Все ответы из этого файла уже есть в истории."));
    showProgress();
}

} // namespace tiklar
