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

#include <cmath>

#include "HistoryProgress.h"
#include "Misreadings.h"
#include "TaskFamilies.h"
#include "WeekChart.h"

namespace tiklar {

namespace {

// How many misreadings the window lists: the most often made.
constexpr std::size_t kMisreadingsShown = 5;
// A change of the share smaller than this is no trend.
constexpr double kSteady = 0.05;

QString Percent(double share) {
    return QString::number(static_cast<int>(std::lround(share * 100))) + " %";
}

// The teacher's name of a misreading as a sentence of its own.
QString MisreadingSentence(const std::string& code) {
    const std::string_view name = MisreadingName(code);
    if (name.empty())
        return QString::fromStdString(code);
    QString sentence = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // A variable's name («m принято равным 0») keeps its letter.
    if (sentence.size() > 1 && sentence[1] != u' ')
        sentence[0] = sentence[0].toUpper();
    return sentence + u'.';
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
    table->verticalHeader()->setDefaultSectionSize(lines * table->fontMetrics().lineSpacing() + 8);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setStretchLastSection(false);
    return table;
}

void Put(QTableWidget* table, int row, int column, const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

constexpr const char* kEmptyText =
    "Здесь пока ничего нет: ещё ни один ответ не проверен.\n\n"
    "После каждого проверенного ответа здесь появится, сколько заданий каждого семейства "
    "решено и сколько из них верно, становится ли доля верных ответов больше, какие ошибки "
    "встречаются чаще всего и когда они были в последний раз, и график доли верных ответов "
    "по неделям — для всех заданий и для трёх самых трудных семейств.";

} // namespace

QString TrendText(const std::optional<double>& trend) {
    if (!trend)
        return QStringLiteral("—");
    if (*trend >= kSteady)
        return QStringLiteral("↑ лучше на ") + Percent(*trend);
    if (*trend <= -kSteady)
        return QStringLiteral("↓ хуже на ") + Percent(-*trend);
    return QStringLiteral("→ без изменений");
}

ProgressWindow::ProgressWindow(QWidget* trainer, QLocale locale)
    : QWidget(trainer, Qt::Window), locale_(std::move(locale)) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("Мои успехи"));
    // The trainer's window narrows its font for its fixed captions.
    setFont(QFont());
    resize(900, 720);

    auto* layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblSummary);

    lblEmpty = new QLabel(QString::fromUtf8(kEmptyText), this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setTextFormat(Qt::PlainText);
    lblEmpty->setWordWrap(true);
    lblEmpty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblEmpty, 1);

    results = new QWidget(this);
    auto* shown = new QVBoxLayout(results);
    shown->setContentsMargins(0, 0, 0, 0);
    tblFamilies = MakeTable(results, "tblFamilies",
                            {QStringLiteral("Семейство заданий"), QStringLiteral("Ответов"),
                             QStringLiteral("Верных"), QStringLiteral("Доля верных"),
                             QStringLiteral("Последние 10"), QStringLiteral("Чаще всего ошибка")},
                            2);
    tblFamilies->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    shown->addWidget(tblFamilies, 3);
    auto* misreadingsTitle = new QLabel(QStringLiteral("Ошибки, которые встречаются чаще всего"),
                                        results);
    shown->addWidget(misreadingsTitle);
    tblMisreadings = MakeTable(results, "tblMisreadings",
                               {QStringLiteral("Ошибка"), QStringLiteral("Сколько раз"),
                                QStringLiteral("Последний раз")},
                               1);
    tblMisreadings->setFixedHeight(
        tblMisreadings->horizontalHeader()->sizeHint().height() +
        static_cast<int>(kMisreadingsShown) * tblMisreadings->verticalHeader()->defaultSectionSize() +
        2 * tblMisreadings->frameWidth());
    shown->addWidget(tblMisreadings, 0);
    shown->addWidget(new QLabel(QStringLiteral("Доля верных ответов по неделям"), results));
    chart = new WeekChart(results, locale_);
    shown->addWidget(chart, 3);
    layout->addWidget(results, 1);

    auto* row = new QHBoxLayout;
    chkAimed = new QCheckBox(QStringLiteral("Тренировка по слабым местам"), this);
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
    const HistoryProgress progress = ProgressOf(records);
    const bool empty = progress.answered == 0;
    lblEmpty->setVisible(empty);
    results->setVisible(!empty);
    lblSummary->setText(empty ? QString()
                              : QStringLiteral("Проверено ответов: %1, из них верных: %2 (%3).")
                                    .arg(progress.answered)
                                    .arg(progress.right)
                                    .arg(Percent(static_cast<double>(progress.right) /
                                                 progress.answered)));
    lblSummary->setVisible(!empty);
    fillFamilies(progress);
    fillMisreadings(progress);
    std::vector<WeekChart::Series> series;
    if (!empty)
        series.push_back({QStringLiteral("Все задания"), progress.weeks});
    for (std::size_t n = 0; n < progress.weakest.size(); ++n)
        series.push_back({FamilyText(progress.weakest[n]), progress.weakestWeeks[n]});
    chart->Show(std::move(series));
    show();
    raise();
    activateWindow();
}

void ProgressWindow::fillFamilies(const HistoryProgress& progress) {
    tblFamilies->setRowCount(static_cast<int>(progress.families.size()));
    int row = 0;
    for (const FamilyProgress& family : progress.families) {
        Put(tblFamilies, row, 0, FamilyText(family.family));
        Put(tblFamilies, row, 1, QString::number(family.answered), true);
        Put(tblFamilies, row, 2, QString::number(family.right), true);
        Put(tblFamilies, row, 3, Percent(family.Share()), true);
        Put(tblFamilies, row, 4, TrendText(family.trend));
        Put(tblFamilies, row, 5,
            family.misreadings.empty() ? QString()
                                       : MisreadingSentence(family.misreadings.front().code));
        ++row;
    }

}

void ProgressWindow::fillMisreadings(const HistoryProgress& progress) {
    const auto shown = std::min(progress.misreadings.size(), kMisreadingsShown);
    tblMisreadings->setRowCount(static_cast<int>(shown));
    for (std::size_t n = 0; n < shown; ++n) {
        const MisreadingCount& m = progress.misreadings[n];
        const int row = static_cast<int>(n);
        Put(tblMisreadings, row, 0, MisreadingSentence(m.code));
        Put(tblMisreadings, row, 1, QString::number(m.made), true);
        Put(tblMisreadings, row, 2, WhenText(m.last));
    }

}

} // namespace tiklar
