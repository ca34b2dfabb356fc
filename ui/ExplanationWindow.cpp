#include "ExplanationWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "MonospaceFont.h"
#include "StepView.h"
#include "TrainerTexts.h"

namespace tiklar {

namespace {

// Between the trainer and the window beside it.
constexpr int kGap = 8;

// The screen of the trainer, less its panels.
QRect AvailableArea(const QWidget& window) {
    const QWidget* trainer = window.parentWidget();
    return (trainer ? trainer->screen() : window.screen())->availableGeometry();
}

} // namespace

ExplanationWindow::ExplanationWindow(QWidget* trainer, QLocale locale)
    : QWidget(trainer, Qt::Window) {
    setWindowTitle(QString::fromUtf8(kExplanationTitle));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabsExplanation"));
    stepView = new StepView(std::move(locale), tabs);
    stepView->setObjectName(QStringLiteral("stepView"));
    txtExplanation = new QPlainTextEdit(tabs);
    txtExplanation->setObjectName(QStringLiteral("txtExplanation"));
    txtExplanation->setReadOnly(true);
    // Wide tables scroll sideways instead of breaking their rows.
    txtExplanation->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The window would inherit the trainer's narrowed font. No colours are set:
    // the palette's Base and Text follow light and dark themes.
    txtExplanation->setFont(MonospaceFont());
    tabs->addTab(stepView, QStringLiteral("Пошагово"));
    tabs->addTab(txtExplanation, QStringLiteral("Вся таблица"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
}

void ExplanationWindow::Explain(const Explanation& e, const CheckedAnswer& answer,
                                const QString& drawnAt) {
    drawnAt_ = drawnAt;
    setWindowTitle(QString::fromStdString(ExplanationWindowTitle(drawnAt.toStdString(), false)));
    txtExplanation->setPlainText(
        QString::fromStdString(ExplanationText(e, ExplanationForm::Full, &answer)));
    stepView->Show(e);
    // Where the user has put the window it stays; otherwise every «Разбор»
    // places it beside the trainer again, as its new size needs.
    const bool opening = !isVisible();
    userSized_ = userSized_ || (!opening && size() != fittedSize_);
    const bool userMoved = !opening && pos() != placedAt_;
    if (!userSized_)
        fitToText();
    if (userMoved)
        keepOnScreen();
    else
        placeBesideTrainer();
    show();
    raise();
    activateWindow();
    tabs->currentWidget()->setFocus();
}

void ExplanationWindow::NewerTaskDrawn() {
    if (!drawnAt_.isEmpty())
        setWindowTitle(
            QString::fromStdString(ExplanationWindowTitle(drawnAt_.toStdString(), true)));
}

// Escape reaches the window because the read-only text ignores it.
void ExplanationWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    close();
}

// Large enough for the whole table and for every step, measured in the text's
// own font and layout so that the window grows with the scaling of the screen.
QSize ExplanationWindow::wantedSize() const {
    const QFontMetricsF metrics(txtExplanation->font());
    const QTextDocument& document = *txtExplanation->document();
    qreal width = 0;
    qreal height = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        width = std::max(width, metrics.horizontalAdvance(block.text()));
        height += document.documentLayout()->blockBoundingRect(block).height();
    }
    // Room for the frame, the margins and the scroll bars should the screen be
    // too small, and one character to spare after the longest line.
    const qreal around = 2 * (txtExplanation->frameWidth() + document.documentMargin()) +
                         txtExplanation->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize table(static_cast<int>(std::ceil(width + around + metrics.averageCharWidth())),
                      static_cast<int>(std::ceil(height + around)));
    const QSize page = table.expandedTo(stepView->wantedSize());
    // The tabs' bar and frame around the page.
    const int frame = 2 * tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    return {page.width() + frame, page.height() + frame + tabs->tabBar()->sizeHint().height()};
}

void ExplanationWindow::fitToText() {
    const QRect screen = AvailableArea(*this);
    fittedSize_ = wantedSize().boundedTo(screen.size() - (frameGeometry().size() - size()));
    resize(fittedSize_);
}

// To the right of the trainer where the window fits there, else below it, else
// on the side with more room, made small enough not to cover the task.
void ExplanationWindow::placeBesideTrainer() {
    const QWidget* trainer = parentWidget();
    if (!trainer)
        return;
    const QRect screen = AvailableArea(*this);
    const QRect task = trainer->frameGeometry();
    // The frame the window system adds, taken from the trainer's before this
    // window has one of its own.
    const QSize frame = trainer->frameGeometry().size() - trainer->size();
    const QSize outer = size() + frame;
    const int right = screen.right() - task.right() - kGap;
    const int below = screen.bottom() - task.bottom() - kGap;
    const bool toTheRight =
        outer.width() <= right ||
        (outer.height() > below && right * screen.height() >= below * screen.width());
    QPoint at;
    QSize room;
    if (toTheRight) {
        at = {task.right() + 1 + kGap, std::max(screen.top(), task.top())};
        room = {right, screen.bottom() + 1 - at.y()};
    } else {
        at = {std::max(screen.left(), task.left()), task.bottom() + 1 + kGap};
        room = {screen.right() + 1 - at.x(), below};
    }
    if (!userSized_) {
        fittedSize_ = size().boundedTo(room - frame).expandedTo(QSize(1, 1));
        resize(fittedSize_);
    }
    move(at);
    keepOnScreen();
    placedAt_ = pos();
}

// Where the room runs out the window moves back onto the screen.
void ExplanationWindow::keepOnScreen() {
    const QRect screen = AvailableArea(*this);
    const QSize frame = frameGeometry().size() - size();
    const QSize outer = size() + frame;
    move(std::max(screen.left(), std::min(x(), screen.right() + 1 - outer.width())),
         std::max(screen.top(), std::min(y(), screen.bottom() + 1 - outer.height())));
}

} // namespace tiklar
