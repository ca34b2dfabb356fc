#include "StepView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "AnswerNormalisation.h"
#include "ArrayStrip.h"
#include "DisplayText.h"
#include "MonospaceFont.h"

namespace tiklar {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

template <typename Control> Control* Named(QWidget* parent, const char* name) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

template <typename Control> Control* Named(QWidget* parent, const char* name, const char* text) {
    auto* control = Named<Control>(parent, name);
    control->setText(QString::fromUtf8(text));
    return control;
}

// The listing as tall and wide as its rows: it never scrolls.
class ListingView final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        qreal width = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            width = std::max(width, metrics.horizontalAdvance(block.text()));
        const qreal around = 2 * (frameWidth() + document()->documentMargin());
        return {
            static_cast<int>(std::ceil(width + around + metrics.averageCharWidth())),
            static_cast<int>(std::ceil(document()->blockCount() * metrics.lineSpacing() + around))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height() / 2}; }
};

} // namespace

StepView::StepView(QLocale locale, QWidget* parent) : QWidget(parent), locale_(std::move(locale)) {
    createControls();
}

void StepView::createControls() {
    txtListing = Named<ListingView>(this, "txtListing");
    txtListing->setReadOnly(true);
    txtListing->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtListing->setFont(MonospaceFont());
    // The arrow keys step through the loop instead of moving a cursor here.
    txtListing->setFocusPolicy(Qt::NoFocus);
    txtListing->setTextInteractionFlags(Qt::NoTextInteraction);

    arrayStrip = new ArrayStrip(this);
    arrayStrip->setFont(MonospaceFont());
    lblC = Named<QLabel>(this, "lblC");
    lblC->setFont(MonospaceFont());
    lblSentence = Named<QLabel>(this, "lblSentence");
    lblSentence->setWordWrap(true);
    lblSentence->setTextFormat(Qt::PlainText);

    guessPanel = Named<QWidget>(this, "guessPanel");
    lblQuestion = Named<QLabel>(guessPanel, "lblQuestion", "Выполнится ли условие?");
    optYes = Named<QRadioButton>(guessPanel, "optYes", "да");
    optNo = Named<QRadioButton>(guessPanel, "optNo", "нет");
    auto* lblGuessC = Named<QLabel>(guessPanel, "lblGuessC", "Новое значение c:");
    txtC = Named<QLineEdit>(guessPanel, "txtC");
    txtC->setAlignment(Qt::AlignCenter);
    txtC->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00000")) * 2);
    lblGuessC->setBuddy(txtC);
    cmdGuess = Named<QPushButton>(guessPanel, "cmdGuess", "Ответить");
    auto* guessRow = new QHBoxLayout(guessPanel);
    guessRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblQuestion, optYes, optNo, lblGuessC, txtC, cmdGuess})
        guessRow->addWidget(control);
    guessRow->addStretch();
    lblVerdict = Named<QLabel>(this, "lblVerdict");
    lblVerdict->setTextFormat(Qt::PlainText);
    lblVerdict->setWordWrap(true);

    cmdBack = Named<QPushButton>(this, "cmdBack", "Назад");
    lblPosition = Named<QLabel>(this, "lblPosition");
    cmdNext = Named<QPushButton>(this, "cmdNext", "Дальше");
    chkSelfCheck = Named<QCheckBox>(this, "chkSelfCheck", "Проверь себя");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(lblPosition);
    buttons->addWidget(cmdNext);
    buttons->addStretch();
    buttons->addWidget(chkSelfCheck);
    lblScore = Named<QLabel>(this, "lblScore");
    // The keys step through the loop from the first control the view focuses.
    setFocusProxy(cmdNext);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtListing, 1);
    layout->addWidget(arrayStrip);
    layout->addWidget(lblC);
    layout->addWidget(lblSentence);
    layout->addWidget(guessPanel);
    layout->addWidget(lblVerdict);
    layout->addLayout(buttons);
    layout->addWidget(lblScore);

    connect(cmdBack, &QPushButton::clicked, this, &StepView::Back);
    connect(cmdNext, &QPushButton::clicked, this, &StepView::Next);
    connect(chkSelfCheck, &QCheckBox::toggled, this, &StepView::setSelfCheck);
    connect(cmdGuess, &QPushButton::clicked, this, &StepView::answerStep);
    connect(txtC, &QLineEdit::returnPressed, this, &StepView::answerStep);
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmdBack, cmdNext, chkSelfCheck, cmdGuess})
        control->installEventFilter(this);
}

// The buttons and the check box would move the focus with the arrow keys; here
// the keys step through the loop instead. The line being typed and the да / нет
// choice keep them for themselves.
bool StepView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::pair<int, void (StepView::*)()> keys[] = {{Qt::Key_Left, &StepView::Back},
                                                         {Qt::Key_Right, &StepView::Next},
                                                         {Qt::Key_Home, &StepView::First},
                                                         {Qt::Key_End, &StepView::Last}};
    for (const auto& [code, move] : keys)
        if (key->key() == code && key->modifiers() == Qt::NoModifier) {
            (this->*move)();
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void StepView::Show(const Explanation& e) {
    session_.Show(e);
    QString rows;
    for (const std::string& row : e.listing)
        rows += Text(row) + '\n';
    rows.chop(1);
    txtListing->setPlainText(rows);
    txtListing->updateGeometry();
    showStep();
}

void StepView::setSelfCheck(bool on) {
    session_.SetSelfCheck(on);
    showStep();
}

void StepView::First() {
    session_.First();
    showStep();
}

void StepView::Back() {
    session_.Back();
    showStep();
}

void StepView::Next() {
    session_.Next();
    showStep();
}

void StepView::Last() {
    session_.Last();
    showStep();
}

void StepView::answerStep() {
    if (session_.Count() == 0 || !session_.Frame().guessing)
        return;
    std::optional<bool> held;
    if (optYes->isChecked() || optNo->isChecked())
        held = optYes->isChecked();
    const StepVerdict verdict = session_.Answer(held, NormaliseAnswer(txtC->text(), locale_));
    if (!verdict.read) {
        lblVerdict->setText(DisplayText(Text(verdict.text)));
        lblVerdict->show();
        return;
    }
    showStep();
    cmdNext->setFocus();
}

void StepView::showStep() {
    if (session_.Count() == 0)
        return;
    const StepFrame frame = session_.Frame();
    highlightRows(frame.rows);
    arrayStrip->setVisible(!frame.before.empty());
    arrayStrip->Show(frame.lowBound, frame.before, frame.after, frame.compared, frame.exchanged);
    lblC->setText(Text(frame.c));
    lblSentence->setText(Text(frame.sentence));
    lblSentence->setVisible(!frame.guessing);

    guessPanel->setVisible(frame.guessing);
    if (frame.guessing) {
        lblQuestion->setVisible(frame.asksCondition);
        optYes->setVisible(frame.asksCondition);
        optNo->setVisible(frame.asksCondition);
        // Neither is chosen until the student chooses.
        optYes->setAutoExclusive(false);
        optYes->setChecked(false);
        optNo->setChecked(false);
        optYes->setAutoExclusive(true);
        txtC->clear();
    }
    lblVerdict->setText(DisplayText(Text(frame.verdict)));
    lblVerdict->setVisible(!frame.guessing || !frame.verdict.empty());

    lblPosition->setText(Text(frame.position));
    cmdBack->setEnabled(frame.canBack);
    cmdNext->setEnabled(frame.canNext);
    lblScore->setText(Text(frame.score));
    lblScore->setVisible(!frame.score.empty());
}

void StepView::highlightRows(const std::vector<std::size_t>& rows) {
    QList<QTextEdit::ExtraSelection> selections;
    for (std::size_t row : rows) {
        QTextEdit::ExtraSelection selection;
        selection.cursor =
            QTextCursor(txtListing->document()->findBlockByNumber(static_cast<int>(row)));
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(selection);
    }
    txtListing->setExtraSelections(selections);
    // Where the window is too short for the whole listing, it scrolls to the
    // rows that run, the condition row first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        txtListing->setTextCursor(
            QTextCursor(txtListing->document()->findBlockByNumber(static_cast<int>(*row))));
        txtListing->ensureCursorVisible();
    }
}

// The highlight takes the theme's colours again when the theme changes.
void StepView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showStep();
}

QSize StepView::wantedSize() const {
    int sentence = 0;
    for (const ExplanationStep& step : session_.Steps())
        sentence = std::max(sentence, fontMetrics().horizontalAdvance(Text(step.sentence)));
    const QMargins margins = layout()->contentsMargins();
    const QSize hint = sizeHint();
    return {std::max(hint.width(), sentence + margins.left() + margins.right() +
                                       fontMetrics().averageCharWidth()),
            hint.height()};
}

} // namespace tiklar
