/*
 * Shows an explanation one step at a time and lets the student guess a step before it is revealed.
 * session_ holds the steps, the current position and the guesses; the controls hold only what was
 * last copied into them. A move by button, key or call changes session_ first, and showStep then
 * refills the controls from the session's frame. An answer takes the same path, except that one
 * that cannot be read only changes the verdict line. Keyboard focus is moved along with the steps,
 * so the order of calls in showStep matters.
 */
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
#include "ListingView.h"
#include "MonospaceFont.h"
#include "ReadableIndicators.h"
#include "StepCheck.h"

namespace tiklar {

namespace {

// fromStdString reads the bytes as UTF-8, so session texts must come in that encoding.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The parent owns the new control, so nothing here is deleted by hand. The name is read as Latin-1
// and should stay plain ASCII.
template <typename Control> Control* Named(QWidget* parent, const char* name) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Captions are read as UTF-8, unlike the object name, because they hold Cyrillic text.
template <typename Control> Control* Named(QWidget* parent, const char* name, const char* text) {
    auto* control = Named<Control>(parent, name);
    control->setText(QString::fromUtf8(text));
    return control;
}

// A label and the line where a number is typed, side by side.
QWidget* NumberPart(QWidget* parent, const char* name, const char* caption, QLineEdit*& line,
                    const char* lineName) {
    // Caption and line share one parent widget, so showStep can show or hide a whole question with
    // a single call. The line itself goes back to the caller through the reference, since its text
    // is read and cleared separately.
    auto* part = Named<QWidget>(parent, name);
    auto* label = Named<QLabel>(part, "", caption);
    line = Named<QLineEdit>(part, lineName);
    line->setAlignment(Qt::AlignCenter);
    // Room for about twelve characters: twice the width of a sign and five digits.
    line->setMaximumWidth(line->fontMetrics().horizontalAdvance(QStringLiteral("-00000")) * 2);
    // A mnemonic in the caption, if there is one, moves the focus to the line.
    label->setBuddy(line);
    auto* row = new QHBoxLayout(part);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(line);
    return part;
}

} // namespace

StepView::StepView(QLocale locale, QWidget* parent) : QWidget(parent), locale_(std::move(locale)) {
    createControls();
}

void StepView::createControls() {
    txtListing = new ListingView(this);
    txtListing->setObjectName(QStringLiteral("txtListing"));

    arrayStrip = new ArrayStrip(this);
    arrayStrip->setFont(MonospaceFont());
    lblC = Named<QLabel>(this, "lblC");
    lblC->setFont(MonospaceFont());
    lblVariables = Named<QLabel>(this, "lblVariables");
    lblVariables->setFont(MonospaceFont());
    auto* variables = new QHBoxLayout;
    variables->addWidget(lblC);
    variables->addSpacing(fontMetrics().averageCharWidth() * 3);
    variables->addWidget(lblVariables);
    variables->addStretch();
    lblSentence = Named<QLabel>(this, "lblSentence");
    lblSentence->setWordWrap(true);
    // With QLabel's automatic format, a text that looks like markup would be drawn as rich text;
    // sentences about a program may well hold signs such as <.
    lblSentence->setTextFormat(Qt::PlainText);
    lblParting = Named<QLabel>(this, "lblParting");
    lblParting->setWordWrap(true);
    lblParting->setTextFormat(Qt::PlainText);

    // Children of the panel vanish with it, so hiding guessPanel takes all the questions and the
    // answer button away at once.
    guessPanel = Named<QWidget>(this, "guessPanel");
    lblQuestion = Named<QLabel>(guessPanel, "lblQuestion", kHeldQuestion);
    optYes = Named<QRadioButton>(guessPanel, "optYes", kHeldYes);
    optNo = Named<QRadioButton>(guessPanel, "optNo", kHeldNo);
    firstIPart = NumberPart(guessPanel, "firstIPart", kFirstHeldQuestion, txtFirstI, "txtFirstI");
    countPart = NumberPart(guessPanel, "countPart", kHeldCountQuestion, txtCount, "txtCount");
    cPart = NumberPart(guessPanel, "cPart", kNewCQuestion, txtC, "txtC");
    cmdGuess = Named<QPushButton>(guessPanel, "cmdGuess", kGuessButton);
    auto* guessRow = new QHBoxLayout(guessPanel);
    guessRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{lblQuestion, optYes, optNo, firstIPart,
                                                            countPart, cPart, cmdGuess})
        guessRow->addWidget(control);
    guessRow->addStretch();
    lblVerdict = Named<QLabel>(this, "lblVerdict");
    lblVerdict->setTextFormat(Qt::PlainText);
    lblVerdict->setWordWrap(true);

    cmdBack = Named<QPushButton>(this, "cmdBack", kStepBackButton);
    lblPosition = Named<QLabel>(this, "lblPosition");
    cmdNext = Named<QPushButton>(this, "cmdNext", kStepNextButton);
    // Reached by Tab or Alt+П only: the keys that step never land on it.
    chkSelfCheck = Named<QCheckBox>(this, "chkSelfCheck", kSelfCheckBox);
    chkSelfCheck->setFocusPolicy(Qt::TabFocus);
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
    layout->addWidget(txtListing);
    layout->addWidget(arrayStrip);
    layout->addLayout(variables);
    layout->addWidget(lblSentence);
    layout->addWidget(lblParting);
    layout->addWidget(guessPanel);
    layout->addWidget(lblVerdict);
    // Takes the spare height, so the step buttons stay at the bottom while the parts above come
    // and go.
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(lblScore);

    // The style's own indicators vanish in dark schemes.
    auto* indicators = new ReadableIndicators;
    // QWidget::setStyle does not take ownership, so the view is made the parent and frees the
    // style that the three controls share.
    indicators->setParent(this);
    for (QWidget* control : std::initializer_list<QWidget*>{optYes, optNo, chkSelfCheck})
        control->setStyle(indicators);

    // Both the answer button and Enter in a number line lead to answerStep; the clicks on the step
    // buttons run the same methods as the keys in eventFilter.
    connect(cmdBack, &QPushButton::clicked, this, &StepView::Back);
    connect(cmdNext, &QPushButton::clicked, this, &StepView::Next);
    connect(chkSelfCheck, &QCheckBox::toggled, this, &StepView::setSelfCheck);
    connect(cmdGuess, &QPushButton::clicked, this, &StepView::answerStep);
    for (QLineEdit* line : {txtFirstI, txtCount, txtC})
        connect(line, &QLineEdit::returnPressed, this, &StepView::answerStep);
    // The view itself holds the focus at the last step (keepFocusOnTheSteps).
    setFocusPolicy(Qt::ClickFocus);
    for (QWidget* control :
         std::initializer_list<QWidget*>{this, cmdBack, cmdNext, chkSelfCheck, cmdGuess})
        control->installEventFilter(this);
}

// The buttons and the check box would move the focus with the arrow keys; here
// the keys step through the loop instead. The line being typed and the да / нет
// choice keep them for themselves.
bool StepView::eventFilter(QObject* watched, QEvent* event) {
    // Only presses are looked at. Space is not handled here, so a button still reacts to it in its
    // own way.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Each key is paired with the method it runs, so a new stepping key needs just one more row.
    const std::pair<int, void (StepView::*)()> keys[] = {{Qt::Key_Left, &StepView::Back},
                                                         {Qt::Key_Right, &StepView::Next},
                                                         {Qt::Key_Home, &StepView::First},
                                                         {Qt::Key_End, &StepView::Last}};
    for (const auto& [code, move] : keys)
        if (key->key() == code && key->modifiers() == Qt::NoModifier) {
            (this->*move)();
            // The key counts as used even when the session has no step to move to; otherwise a
            // Left at the first step would reach the button and move the focus.
            return true;
        }
    // Enter presses the button it is on, as Space does.
    auto* button = qobject_cast<QPushButton*>(watched);
    // The cast gives null for the check box and for the view itself, so Enter is passed on there.
    // click() does nothing on a disabled button.
    if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
        button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The rows must be in the listing before showStep runs, because showStep marks some of them by
// number.
void StepView::Show(const Explanation& e) {
    session_.Show(e);
    std::vector<QString> rows;
    for (const std::string& row : e.listing)
        rows.push_back(Text(row));
    txtListing->SetRows(std::move(rows));
    showStep();
}

// The session may stop short of the step asked for, so the view shows whatever frame the session
// has after the call and not the step passed in.
void StepView::ShowStep(int step) {
    session_.GoTo(step);
    showStep();
}

void StepView::MarkParting(int step, int rightC, int misreadC) {
    session_.MarkParting(step, rightC, misreadC);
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

// Answers reach this from a click or from Enter in a line, so it first makes sure that there is a
// step and that it is still waiting for a guess.
void StepView::answerStep() {
    if (session_.Count() == 0 || !session_.Frame().guessing)
        return;
    StepGuess guess;
    // With neither button chosen, held stays unset, so the session can tell a missing choice from
    // a «нет».
    if (optYes->isChecked() || optNo->isChecked())
        guess.held = optYes->isChecked();
    // All three lines are read whichever were asked. The ones not asked are hidden and were
    // cleared by showStep, so they give an empty text.
    guess.firstI = NormaliseAnswer(txtFirstI->text(), locale_);
    guess.count = NormaliseAnswer(txtCount->text(), locale_);
    guess.c = NormaliseAnswer(txtC->text(), locale_);
    const StepVerdict verdict = session_.Answer(guess);
    // An unread answer leaves the step waiting. showStep is skipped on purpose here: it would
    // clear the lines and the choice, and the student would have to enter everything again.
    if (!verdict.read) {
        lblVerdict->setText(DisplayText(Text(verdict.text)));
        lblVerdict->show();
        return;
    }
    showStep();
    // If the answer ends the guessing, the panel is hidden with the focus still inside it and Qt
    // would pass the focus on by itself. It is set after showStep, when «Дальше» is already
    // enabled and can take it.
    focusWhereTheStepsGoOn(session_.Frame());
}

// The one place that copies the session's state into the controls. It can be called again for the
// same step, but while a guess is awaited each call starts that guess afresh. Before the first
// Show there are no steps and it does nothing.
void StepView::showStep() {
    if (session_.Count() == 0)
        return;
    const StepFrame frame = session_.Frame();
    txtListing->Mark(frame.conditionRow, frame.rows, frame.loopRow, Text(frame.loopMark));
    // A step without array cells hides the strip instead of leaving an empty band.
    arrayStrip->setVisible(!frame.before.empty());
    arrayStrip->Show(frame.lowBound, frame.before, frame.after, frame.compared, frame.exchanged);
    lblC->setText(Text(frame.c));
    lblVariables->setText(Text(frame.variables));
    lblSentence->setText(Text(frame.sentence));
    // The sentence stays hidden during the guess, since it would give the answer away.
    lblSentence->setVisible(!frame.guessing);
    lblParting->setText(Text(frame.parting));
    lblParting->setVisible(!frame.parting.empty());

    guessPanel->setVisible(frame.guessing);
    if (frame.guessing) {
        lblQuestion->setVisible(frame.asksCondition);
        optYes->setVisible(frame.asksCondition);
        optNo->setVisible(frame.asksCondition);
        firstIPart->setVisible(frame.asksFirstI);
        countPart->setVisible(frame.asksCount);
        cPart->setVisible(frame.asksC);
        // Neither is chosen until the student chooses.
        optYes->setAutoExclusive(false);
        // Qt refuses to uncheck the chosen button of an auto-exclusive group. Taking optYes out
        // leaves each button on its own, so both can be cleared; exclusivity must come back only
        // after that, to make «да» and «нет» rule each other out again.
        optYes->setChecked(false);
        optNo->setChecked(false);
        optYes->setAutoExclusive(true);
        for (QLineEdit* line : {txtFirstI, txtCount, txtC})
            line->clear();
    }
    lblVerdict->setText(DisplayText(Text(frame.verdict)));
    lblVerdict->setVisible(!frame.guessing || !frame.verdict.empty());

    lblPosition->setText(Text(frame.position));
    cmdBack->setEnabled(frame.canBack);
    // Must come before cmdNext is disabled below: a disabled button has already lost the focus,
    // and hasFocus could no longer tell that it was there.
    keepFocusOnTheSteps(frame);
    cmdNext->setEnabled(frame.canNext);
    lblScore->setText(Text(frame.score));
    lblScore->setVisible(!frame.score.empty());
}

// «Дальше» disabled under the focus would pass it on to «Проверь себя», where
// the next Space would turn the check off: it goes to the step's first
// question instead, or at the last step to the view itself, where Space does
// nothing and the arrow keys still step. It comes back to «Дальше» with the
// next step there is.
void StepView::keepFocusOnTheSteps(const StepFrame& frame) {
    if (frame.canNext) {
        // Asked before the proxy is set, because hasFocus answers for the proxy once there is one.
        const bool here = hasFocus();
        setFocusProxy(cmdNext);
        if (here)
            cmdNext->setFocus();
    } else if (cmdNext->hasFocus()) {
        focusWhereTheStepsGoOn(frame);
    }
}

void StepView::focusWhereTheStepsGoOn(const StepFrame& frame) {
    if (frame.canNext) {
        cmdNext->setFocus();
    } else if (frame.guessing) {
        // Follows the order of the questions on screen, with c as the last resort. The cast gives
        // the whole expression the type QWidget*; a radio button and a line edit have no common
        // pointer type without it.
        QWidget* question = frame.asksCondition ? static_cast<QWidget*>(optYes)
                            : frame.asksFirstI  ? txtFirstI
                            : frame.asksCount   ? txtCount
                                                : txtC;
        question->setFocus();
    } else {
        // The proxy has to go first, or setFocus would be sent on to the disabled «Дальше».
        // keepFocusOnTheSteps sets it again once there is a next step.
        setFocusProxy(nullptr);
        setFocus();
    }
}

// The highlight takes the theme's colours again when the theme changes.
void StepView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showStep();
}

// The width at which the longest sentence fits on one line, so it depends on the steps loaded and
// should be asked for after Show. For a sentence of 400 pixels, side margins of 11 each and an
// average character of 7, that is 429; a wider size hint wins. The height is the layout's hint for
// what is visible now.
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
