// Where «Разбор» puts its window on a real desktop: run under a window
// manager on screens of several sizes (RunOnDesktop.sh), with the real trainer
// at the centre and at the right and bottom edges of the screen.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <vector>

#include "ExplanationWindow.h"
#include "FragmentCatalogue.h"
#include "ListingTable.h"
#include "ListingView.h"
#include "MainWindow.h"
#include "RecordedBoxes.h"
#include "ScriptedExplanation.h"
#include "ScriptedRandom.h"

namespace {

using tiklar::Explanation;
using tiklar::ExplanationWindow;

const tiklar::CheckedAnswer kAnswer{" 7", false};

QString Where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The explanation with the longest listing in each language, over the catalogue.
std::vector<Explanation> LongestListings() {
    constexpr auto kLanguages = static_cast<std::size_t>(tiklar::kLanguageCount);
    std::vector<Explanation> longest(kLanguages);
    for (int kind = 1; kind <= tiklar::kKindCount; ++kind)
        for (int variant = 0; variant < tiklar::kVariantCount; ++variant)
            for (std::size_t lang = 0; lang < kLanguages; ++lang) {
                const std::optional<Explanation> e = tiklar::testing::ExplainScripted(
                    {.kind = kind, .variant = variant, .k = 15}, lang);
                if (e && e->listing.size() > longest[lang].listing.size())
                    longest[lang] = *e;
            }
    return longest;
}

// The trainer's row of controls on the screen.
QRect ControlsRow(const tiklar::MainWindow& trainer) {
    QRect row;
    for (const QWidget* control : trainer.ControlsRow())
        row |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return row;
}

// The window manager has framed the window and put it where it is going: its
// frame is known and has stood still for some twenty polls, a fifth of a second.
bool Settled(const QWidget& window) {
    QRect last;
    int still = 0;
    return QTest::qWaitFor(
        [&] {
            const QRect now = window.frameGeometry();
            still = now == last ? still + 1 : 0;
            last = now;
            return window.isVisible() && now != window.geometry() && still >= 20;
        },
        5000);
}

} // namespace

class ExplanationPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QSize screen = QApplication::primaryScreen()->size();
        qInfo("screen %dx%d", screen.width(), screen.height());
        longest_ = LongestListings();
    }

    // Every «Разбор», the first and the later ones, is wholly inside the
    // available area and off the trainer's controls; on screens of 1024×768
    // and more the whole listing is in view without scrolling.
    void staysOnTheScreenAndOffTheControls_data() {
        QTest::addColumn<QString>("at");
        for (const char* at : {"centre", "right edge", "bottom edge"})
            QTest::newRow(at) << QString::fromLatin1(at);
    }
    void staysOnTheScreenAndOffTheControls() {
        QFETCH(QString, at);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        tiklar::testing::ScriptedRandom random({0.5});
        tiklar::testing::RecordedBoxes boxes;
        tiklar::MainWindow trainer(random, boxes);
        trainer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trainer));
        QVERIFY(Settled(trainer));
        const QSize outer = trainer.frameGeometry().size();
        const QPoint centre = screen.center() - QPoint(outer.width() / 2, outer.height() / 2);
        const QPoint to = at == QLatin1String("centre") ? centre
                          : at == QLatin1String("right edge")
                              ? QPoint(screen.right() + 1 - outer.width(), centre.y())
                              : QPoint(centre.x(), screen.bottom() + 1 - outer.height());
        trainer.move(to);
        QVERIFY(QTest::qWaitFor([&] { return trainer.frameGeometry().topLeft() == to; }, 5000));
        const QRect controls = ControlsRow(trainer);

        ExplanationWindow window(&trainer);
        window.KeepClearOf(trainer.ControlsRow());
        const bool roomy = screen.width() >= 1024 && screen.height() >= 700;
        const bool wide = screen.width() >= 1920;
        for (std::size_t n = 0; n < longest_.size(); ++n) {
            window.Explain(longest_[n], kAnswer, QStringLiteral("10:0%1:00").arg(n));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(Settled(window));
            const QRect shown = window.frameGeometry();
            const QString where = Where(shown) + QStringLiteral(" on ") + Where(screen) +
                                  QStringLiteral(", controls at ") + Where(controls) +
                                  (n == 0 ? QStringLiteral(", first") : QStringLiteral(", later"));
            QVERIFY2(screen.contains(shown), qPrintable(where));
            QVERIFY2(!shown.intersects(controls), qPrintable(where));
            // Where a side of the trainer has room for a readable window
            // (1920×1080, the trainer in the middle), it stands there, made
            // narrower if need be, and leaves the task in view.
            if (wide && at == QLatin1String("centre"))
                QVERIFY2(!shown.intersects(trainer.frameGeometry()),
                         qPrintable(where + QStringLiteral(", over the trainer at ") +
                                    Where(trainer.frameGeometry())));
            if (!roomy)
                continue;
            // Each row of the listing inside the part of the page in view.
            auto* page = window.findChild<QScrollArea*>(QStringLiteral("stepPage"));
            auto* listing = window.findChild<tiklar::ListingView*>(QStringLiteral("txtListing"));
            const QRect inView(page->viewport()->mapToGlobal(QPoint(0, 0)),
                               page->viewport()->size());
            for (std::size_t row = 0; row < longest_[n].listing.size(); ++row) {
                const QRect rect = listing->RowRect(row);
                // The listing itself never scrolls: each row whole inside it.
                QVERIFY2(
                    QRect(listing->viewport()->pos(), listing->viewport()->size()).contains(rect),
                    qPrintable(QStringLiteral("row %1 at %2 cut by the listing's edge %3 (%4)")
                                   .arg(row)
                                   .arg(Where(rect),
                                        Where(QRect(listing->viewport()->pos(),
                                                    listing->viewport()->size())),
                                        where)));
                const QRect onScreen(listing->mapToGlobal(rect.topLeft()), rect.size());
                QVERIFY2(inView.contains(onScreen),
                         qPrintable(QStringLiteral("row %1 at %2 outside %3 (%4)")
                                        .arg(row)
                                        .arg(Where(onScreen), Where(inView), where)));
            }
        }
    }

    // Where the user moves the window and sizes it, it stays so; a place or a
    // size past the screen comes back inside it.
    void keepsTheUsersPlaceAndSizeOnTheScreen() {
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        tiklar::testing::ScriptedRandom random({0.5});
        tiklar::testing::RecordedBoxes boxes;
        tiklar::MainWindow trainer(random, boxes);
        trainer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trainer));
        ExplanationWindow window(&trainer);
        window.Explain(longest_[0], kAnswer, QStringLiteral("10:00:00"));
        QVERIFY(Settled(window));
        const QSize chosen(screen.width() / 2, screen.height() / 2);
        window.resize(chosen);
        const QPoint moved(screen.left() + 10, screen.top() + 10);
        window.move(moved);
        QVERIFY(QTest::qWaitFor(
            [&] { return window.size() == chosen && window.frameGeometry().topLeft() == moved; },
            5000));
        window.Explain(longest_[1], kAnswer, QStringLiteral("10:01:00"));
        QTest::qWait(50);
        QCOMPARE(window.size(), chosen);
        QCOMPARE(window.frameGeometry().topLeft(), moved);

        // Past the bottom right corner, and larger than the screen.
        window.resize(screen.size() + QSize(200, 200));
        window.move(screen.right() - 100, screen.bottom() - 100);
        QVERIFY(QTest::qWaitFor([&] { return window.frameGeometry().top() > screen.center().y(); },
                                5000));
        window.Explain(longest_[2], kAnswer, QStringLiteral("10:02:00"));
        QVERIFY(QTest::qWaitFor([&] { return screen.contains(window.frameGeometry()); }, 5000));
    }

private:
    std::vector<Explanation> longest_;
};

QTEST_MAIN(ExplanationPlacementTest)
#include "ExplanationPlacementTest.moc"
