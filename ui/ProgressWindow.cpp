/*
 * Lays out an already computed HistoryProgress as a summary line, a table of families, a table of
 * misreadings and a weekly chart. The constructor builds the widgets once; each Show refills them
 * and switches between the notice for an empty history and the results. Raw records pass through
 * ProgressOf first, so both overloads of Show end in the same one. The check box and the file
 * button do no work here: their signals are passed on as the window's own.
 */
#include "ProgressWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "HistoryProgress.h"
#include "ProgressTexts.h"
#include "TaskFamilies.h"
#include "WeekChart.h"

namespace tiklar {

namespace {

QString Percent(double share) {
    return QString::fromStdString(PercentText(share));
}

QString MisreadingText(const std::string& code) {
    return QString::fromStdString(MisreadingSentence(code));
}

// The array's length is deduced from the argument, and MakeTable takes its column count from the
// resulting list. The fill methods write to fixed column numbers, so a caption added, dropped or
// moved in an array needs the matching change there.
template <std::size_t N> QStringList Captions(const char* const (&texts)[N]) {
    QStringList captions;
    for (const char* text : texts)
        captions << QString::fromUtf8(text);
    return captions;
}

QString FamilyText(int family) {
    return QString::fromStdString(TaskFamilyName(family));
}

// lines: the lines of text a row holds.
QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers, int lines) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Rows of one height; a text too long for its lines ends in «…» and shows
    // whole as the cell's tip.
    table->setWordWrap(lines > 1);
    table->setTextElideMode(Qt::ElideRight);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Worked out once from the font the table has now, so the window's font has to be set before
    // its tables are made. With a line spacing of 16, a two-line row is 2 * 16 + 8 = 40 pixels
    // high.
    table->verticalHeader()->setDefaultSectionSize(lines * table->fontMetrics().lineSpacing() + 8);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of all columns at once and would undo this
    // exception for the first.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setStretchLastSection(false);
    return table;
}

// The table owns the item and deletes the one that was in the cell, so filling the same cells
// again leaks nothing.
void Put(QTableWidget* table, int row, int column, const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* trainer, QLocale locale)
    : QWidget(trainer, Qt::Window), locale_(std::move(locale)) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QString::fromUtf8(kProgressTitle));
    // The trainer's window narrows its font for its fixed captions.
    setFont(QFont());
    resize(900, 720);

    auto* layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSummary);

    lblEmpty = new QLabel(QString::fromUtf8(kProgressEmptyText), this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setTextFormat(Qt::PlainText);
    lblEmpty->setWordWrap(true);
    lblEmpty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblEmpty, 1);

    // One container for the tables, their headings and the chart, so that a single setVisible
    // swaps them all for the empty notice. The two have the same stretch and are never shown
    // together, so the visible one gets the free height.
    results = new QWidget(this);
    auto* shown = new QVBoxLayout(results);
    shown->setContentsMargins(0, 0, 0, 0);
    tblFamilies = MakeTable(results, "tblFamilies", Captions(kFamilyColumns), 2);
    // The misreading's sentence is long, so its column shares the spare width with the family's
    // name.
    tblFamilies->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    shown->addWidget(tblFamilies, 3);
    auto* misreadingsTitle = new QLabel(QString::fromUtf8(kMisreadingsHeading), results);
    shown->addWidget(misreadingsTitle);
    tblMisreadings = MakeTable(results, "tblMisreadings", Captions(kMisreadingColumns), 1);
    // Exactly the header, kMisreadingsShown rows and the frame's two edges: a header of 26, five
    // rows of 24 and a frame of 1 would give 26 + 120 + 2 = 148. fillMisreadings stops at the same
    // constant, so the rows fit this height.
    tblMisreadings->setFixedHeight(tblMisreadings->horizontalHeader()->sizeHint().height() +
                                   static_cast<int>(kMisreadingsShown) *
                                       tblMisreadings->verticalHeader()->defaultSectionSize() +
                                   2 * tblMisreadings->frameWidth());
    shown->addWidget(tblMisreadings, 0);
    shown->addWidget(new QLabel(QString::fromUtf8(kWeeksHeading), results));
    // Takes the member, since the parameter has been moved from.
    chart = new WeekChart(results, locale_);
    shown->addWidget(chart, 3);
    layout->addWidget(results, 1);

    auto* row = new QHBoxLayout;
    chkAimed = new QCheckBox(QString::fromUtf8(kAimedPractice), this);
    chkAimed->setObjectName(QStringLiteral("chkAimed"));
    chkAimed->setToolTip(QStringLiteral(
        "Новые задания чаще берутся из семейств и с ошибками, где в последнее время много "
        "неверных ответов"));
    row->addWidget(chkAimed);
    row->addStretch(1);
    cmdReadFile = new QPushButton(QStringLiteral("Добавить из файла…"), this);
    cmdReadFile->setObjectName(QStringLiteral("cmdReadFile"));
    cmdReadFile->setToolTip(QStringLiteral("Добавить ответы из файла истории, сохранённого на "
                                           "странице тренажёра"));
    row->addWidget(cmdReadFile);
    layout->addLayout(row);

    connect(chkAimed, &QCheckBox::toggled, this, &ProgressWindow::aimedChanged);
    connect(cmdReadFile, &QPushButton::clicked, this, &ProgressWindow::readFileWanted);
}

bool ProgressWindow::aimed() const {
    return chkAimed->isChecked();
}

// A change made here emits aimedChanged just as a click does; setting the state it already has
// emits nothing.
void ProgressWindow::setAimed(bool on) {
    chkAimed->setChecked(on);
}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ProgressWindow::WhenText(int64_t time) const {
    return locale_.toString(QDateTime::fromSecsSinceEpoch(time).toLocalTime(),
                            QStringLiteral("d MMMM yyyy, HH:mm"));
}

void ProgressWindow::Show(const std::vector<HistoryRecord>& records) {
    Show(ProgressOf(records));
}

void ProgressWindow::Show(const HistoryProgress& progress) {
    const bool empty = progress.answered == 0;
    lblEmpty->setVisible(empty);
    results->setVisible(!empty);
    lblSummary->setText(QString::fromStdString(ProgressSummaryText(progress)));
    lblSummary->setVisible(!empty);
    fillFamilies(progress);
    fillMisreadings(progress);
    std::vector<WeekChart::Series> series;
    // The line for all tasks comes first and is left out for an empty history. The weakest
    // families follow, paired by index with weakestWeeks, which must be at least as long as
    // weakest.
    if (!empty)
        series.push_back({QStringLiteral("Все задания"), progress.weeks});
    for (std::size_t n = 0; n < progress.weakest.size(); ++n)
        series.push_back({FamilyText(progress.weakest[n]), progress.weakestWeeks[n]});
    chart->Show(std::move(series));
    show();
    // show() does nothing for a window that is already open, so it is also raised and asked to
    // become the active one.
    raise();
    activateWindow();
}

void ProgressWindow::fillFamilies(const HistoryProgress& progress) {
    // Drops the rows left over from a longer earlier showing; the remaining ones are overwritten
    // cell by cell.
    tblFamilies->setRowCount(static_cast<int>(progress.families.size()));
    int row = 0;
    for (const FamilyProgress& family : progress.families) {
        Put(tblFamilies, row, 0, FamilyText(family.family));
        Put(tblFamilies, row, 1, QString::number(family.answered), true);
        Put(tblFamilies, row, 2, QString::number(family.right), true);
        Put(tblFamilies, row, 3, Percent(family.Share()), true);
        Put(tblFamilies, row, 4, QString::fromStdString(TrendText(family.trend)));
        // A family without misreadings still gets an empty cell, or the sentence from an earlier
        // showing would stay in that row.
        Put(tblFamilies, row, 5,
            family.misreadings.empty() ? QString()
                                       : MisreadingText(family.misreadings.front().code));
        ++row;
    }
}

void ProgressWindow::fillMisreadings(const HistoryProgress& progress) {
    // Takes the entries from the front, so the order in progress decides which are left out. With
    // a limit of 5, seven entries give 5 rows and three give 3.
    const auto shown = std::min(progress.misreadings.size(), kMisreadingsShown);
    tblMisreadings->setRowCount(static_cast<int>(shown));
    for (std::size_t n = 0; n < shown; ++n) {
        const MisreadingCount& m = progress.misreadings[n];
        const int row = static_cast<int>(n);
        Put(tblMisreadings, row, 0, MisreadingText(m.code));
        Put(tblMisreadings, row, 1, QString::number(m.made), true);
        Put(tblMisreadings, row, 2, WhenText(m.last));
    }
}

} // namespace tiklar
