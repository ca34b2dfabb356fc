#pragma once

#include <QLocale>
#include <QWidget>

#include <vector>

#include "AnswerHistory.h"
#include "HistoryProgress.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tiklar {

class WeekChart;

// «Мои успехи»: what the history of answers tells of the student, by family
// of tasks, by misreading and week by week, and the switch of the aimed
// practice. Not modal, a window of its own beside the trainer; closed with
// Escape. It only lays out what HistoryProgress computes.
class ProgressWindow final : public QWidget {
    Q_OBJECT

public:
    ProgressWindow(QWidget* trainer, QLocale locale = QLocale::system());

    // Shows the records, in the order they were written, in place of what was
    // shown, and brings the window to the front.
    void Show(const std::vector<HistoryRecord>& records);
    void Show(const HistoryProgress& progress);
    bool aimed() const;
    void setAimed(bool on);

signals:
    void aimedChanged(bool on);
    // «Добавить из файла…»: the user wants a saved history read in.
    void readFileWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillFamilies(const HistoryProgress& progress);
    void fillMisreadings(const HistoryProgress& progress);
    QString WhenText(int64_t time) const;

    QLocale locale_;
    QLabel* lblSummary = nullptr;
    QLabel* lblEmpty = nullptr;
    QWidget* results = nullptr;
    QTableWidget* tblFamilies = nullptr;
    QTableWidget* tblMisreadings = nullptr;
    WeekChart* chart = nullptr;
    QCheckBox* chkAimed = nullptr;
    QPushButton* cmdReadFile = nullptr;
};

} // namespace tiklar
