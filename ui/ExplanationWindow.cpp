#include "ExplanationWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringTokenizer>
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

// What the window system adds around the window: its own frame once it has
// one, before that the trainer's.
QSize FrameAround(const QWidget& window) {
    const QSize own = window.frameGeometry().size() - window.size();
    const QWidget* trainer = window.parentWidget();
    return own.isEmpty() && trainer ? trainer->frameGeometry().size() - trainer->size() : own;
}

} // namespace

ExplanationWindow::ExplanationWindow(QWidget* trainer, QLocale locale)
    : QWidget(trainer, Qt::Window) {
    setWindowTitle(QString::fromUtf8(kExplanationTitle));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabsExplanation"));
    // On a screen too small for the whole step the page scrolls inside the
    // window, never past the screen's edge.
    stepPage = new QScrollArea(tabs);
    stepPage->setObjectName(QStringLiteral("stepPage"));
    stepPage->setWidgetResizable(true);
    stepPage->setFrameShape(QFrame::NoFrame);
    stepView = new StepView(std::move(locale), stepPage);
    stepView->setObjectName(QStringLiteral("stepView"));
    stepPage->setWidget(stepView);
    stepPage->setFocusProxy(stepView);
    txtExplanation = new QPlainTextEdit(tabs);
    txtExplanation->setObjectName(QStringLiteral("txtExplanation"));
    txtExplanation->setReadOnly(true);
    // Wide tables scroll sideways instead of breaking their rows.
    txtExplanation->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The window would inherit the trainer's narrowed font. No colours are set:
    // the palette's Base and Text follow light and dark themes.
    txtExplanation->setFont(MonospaceFont());
    tabs->addTab(stepPage, QStringLiteral("Пошагово"));
    tabs->addTab(txtExplanation, QStringLiteral("Вся таблица"));
    auto* cmdProgress = new QPushButton(QString::fromUtf8(kProgressButton), tabs);
    cmdProgress->setObjectName(QStringLiteral("cmdProgress"));
    cmdProgress->setAutoDefault(false);
    tabs->setCornerWidget(cmdProgress, Qt::TopRightCorner);
    connect(cmdProgress, &QPushButton::clicked, this, &ExplanationWindow::progressWanted);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblDiagnosis = new QLabel(this);
    lblDiagnosis->setObjectName(QStringLiteral("lblDiagnosis"));
    lblDiagnosis->setTextFormat(Qt::PlainText);
    lblDiagnosis->setWordWrap(true);
    lblDiagnosis->setContentsMargins(8, 6, 8, 6);
    lblDiagnosis->hide();
    layout->addWidget(lblDiagnosis);
    layout->addWidget(tabs);
}

void ExplanationWindow::Explain(const Explanation& e, const CheckedAnswer& answer,
                                const QString& drawnAt, const AnswerDiagnosis& diagnosis) {
    drawnAt_ = drawnAt;
    setWindowTitle(QString::fromStdString(ExplanationWindowTitle(drawnAt.toStdString(), false)));
    const QString table =
        QString::fromStdString(ExplanationText(e, ExplanationForm::Full, &answer));
    longestLine_.clear();
    for (const QStringView line : QStringTokenizer(table, u'\n')) {
        if (line.size() > longestLine_.size())
            longestLine_ = line.toString();
    }
    txtExplanation->setPlainText(table);
    stepView->Show(e);
    QString lines = QString::fromStdString(diagnosis.lines);
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    lblDiagnosis->setText(lines);
    lblDiagnosis->setVisible(!lines.isEmpty());
    // Every «Разбор» opens step by step, whatever tab was looked at last: at
    // the pass where a diagnosed answer parts from the program, else the first.
    tabs->setCurrentWidget(stepPage);
    if (!diagnosis.found.empty()) {
        const Diagnosis& first = diagnosis.found.front();
        const int step = static_cast<int>(first.pass);
        stepView->MarkParting(step, first.rightC, first.misreadC);
        stepView->ShowStep(step);
    }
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

// The window manager frames the window only once it is shown, and its frame
// may differ from the trainer's, which the first placement assumed: the
// window takes its place again for its own frame, unless the user moved it.
void ExplanationWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    refitToFrame();
}

void ExplanationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refitToFrame();
}

void ExplanationWindow::refitToFrame() {
    if (framed_ || !isVisible() || frameGeometry() == geometry())
        return;
    framed_ = true;
    if (pos() == placedAt_ && size() == fittedSize_ && !userSized_)
        placeBesideTrainer();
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
// The table is monospaced, one line per row that never wraps: its width is that
// of its longest line and its height that of one laid-out row times the rows,
// so nothing but the first row is laid out to size the window.
QSize ExplanationWindow::wantedSize() const {
    const QFontMetricsF metrics(txtExplanation->font());
    const QTextDocument& document = *txtExplanation->document();
    const qreal width = metrics.horizontalAdvance(longestLine_);
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const qreal row =
        std::ceil(document.isEmpty() ? metrics.lineSpacing()
                                     : layout.blockBoundingRect(document.firstBlock()).height());
    // A row with a character the font lacks is drawn partly in another font,
    // which may make it taller, and the last one holds the document's bottom
    // margin: only those rows are laid out.
    qreal height = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const bool plain =
            block != document.lastBlock() &&
            std::all_of(text.begin(), text.end(), [&](QChar ch) { return metrics.inFont(ch); });
        height += plain ? row : layout.blockBoundingRect(block).height();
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
    const int pageWidth = page.width() + frame;
    // The diagnosis above the tabs wraps to their width.
    const int diagnosis =
        lblDiagnosis->isVisibleTo(this) ? lblDiagnosis->heightForWidth(pageWidth) : 0;
    return {pageWidth, page.height() + frame + tabs->tabBar()->sizeHint().height() + diagnosis};
}

void ExplanationWindow::fitToText() {
    const QRect screen = AvailableArea(*this);
    fittedSize_ = wantedSize().boundedTo(screen.size() - FrameAround(*this));
    resize(fittedSize_);
}

// The smallest size at which a step is still read whole: the listing, the
// array and the controls without scrolling, the step's sentence wrapped.
QSize ExplanationWindow::readableSize() const {
    const QSize page = stepView->sizeHint();
    const int frame = 2 * tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    const int pageWidth = page.width() + frame;
    const int diagnosis =
        lblDiagnosis->isVisibleTo(this) ? lblDiagnosis->heightForWidth(pageWidth) : 0;
    return {pageWidth, page.height() + frame + tabs->tabBar()->sizeHint().height() + diagnosis};
}

// To the right of the trainer where the whole window fits there, else below
// it, else to its left or above it; else beside it where it can be made
// smaller down to a readable size, in the side with the most room; else over
// the task's text above the trainer's row of controls where it fits there;
// else wherever most of it fits, made small enough for that room. Never over
// the row of controls.
void ExplanationWindow::placeBesideTrainer() {
    const QWidget* trainer = parentWidget();
    if (!trainer)
        return;
    const QRect screen = AvailableArea(*this);
    const QRect task = trainer->frameGeometry();
    const QSize frame = FrameAround(*this);
    const QSize outer = (userSized_ ? size() : wantedSize()) + frame;
    const QSize readable = readableSize().boundedTo(outer - frame) + frame;
    // The room on each side, as outer rectangles, in the order they are
    // preferred; the last one is over the task.
    const QRect rooms[] = {
        QRect(QPoint(task.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(QPoint(screen.left(), task.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(task.left() - 1 - kGap, screen.bottom())),
        QRect(screen.topLeft(), QPoint(screen.right(), task.top() - 1 - kGap)),
        QRect(screen.topLeft(), QPoint(screen.right(), controlsTop() - 1 - kGap)),
    };
    const QRect* const sides = std::begin(rooms);
    const QRect* const sidesEnd = sides + 4;
    const auto fitting = [&](const QRect& room) {
        const QSize fits = outer.boundedTo(room.size());
        return room.isValid() ? qint64(fits.width()) * fits.height() : qint64(-1);
    };
    const auto holds = [](const QRect& room, const QSize& size) {
        return room.isValid() && room.width() >= size.width() && room.height() >= size.height();
    };
    const auto largest = [&](auto first, auto last) {
        return std::max_element(
            first, last, [&](const QRect& a, const QRect& b) { return fitting(a) < fitting(b); });
    };
    const QRect* chosen =
        std::find_if(sides, sidesEnd, [&](const QRect& r) { return holds(r, outer); });
    if (chosen == sidesEnd) {
        const QRect* roomiest = largest(sides, sidesEnd);
        if (holds(*roomiest, readable))
            chosen = roomiest;
        else if (holds(rooms[4], outer))
            chosen = &rooms[4];
        else
            chosen = largest(std::begin(rooms), std::end(rooms));
    }
    // With no room anywhere (a trainer as large as the screen) the window
    // stays on the screen, over the trainer.
    const QRect room = chosen->isValid() ? *chosen : screen;
    const QSize shown = outer.boundedTo(room.size());
    if (!userSized_) {
        fittedSize_ = (shown - frame).expandedTo(minimumSizeHint()).expandedTo(QSize(1, 1));
        resize(fittedSize_);
    }
    // Level with the trainer's top or left edge where the room allows.
    const auto within = [](int want, int low, int high) {
        return std::max(low, std::min(want, high));
    };
    move(within(task.left(), room.left(), room.right() + 1 - shown.width()),
         within(task.top(), room.top(), room.bottom() + 1 - shown.height()));
    keepOnScreen();
    placedAt_ = pos();
}

// The top of the trainer's row of controls on the screen, or of the whole
// trainer when it has none.
int ExplanationWindow::controlsTop() const {
    int top = parentWidget()->frameGeometry().top();
    bool found = false;
    for (const QWidget* control : controls_) {
        const int y = control->mapToGlobal(QPoint(0, 0)).y();
        top = found ? std::min(top, y) : y;
        found = true;
    }
    return top;
}

void ExplanationWindow::ShowStep(int step) {
    tabs->setCurrentWidget(stepPage);
    stepView->ShowStep(step);
}

// Where the room runs out the window moves back onto the screen, and a size
// the user chose shrinks to the screen.
void ExplanationWindow::keepOnScreen() {
    const QRect screen = AvailableArea(*this);
    const QSize frame = FrameAround(*this);
    if (size().width() + frame.width() > screen.width() ||
        size().height() + frame.height() > screen.height())
        resize(size().boundedTo(screen.size() - frame));
    const QSize outer = size() + frame;
    move(std::max(screen.left(), std::min(x(), screen.right() + 1 - outer.width())),
         std::max(screen.top(), std::min(y(), screen.bottom() + 1 - outer.height())));
}

} // namespace tiklar
