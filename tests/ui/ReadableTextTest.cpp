#include <QLabel>
#include <QTest>

#include "ColourSchemes.h"
#include "ReadableText.h"

using tiklar::ContrastRatio;
using tiklar::kReadableContrast;
using tiklar::ReadableTextRole;

Q_DECLARE_METATYPE(QPalette::ColorRole)

namespace {

double TextContrast(const QPalette& palette, QPalette::ColorRole background) {
    return ContrastRatio(palette.color(ReadableTextRole(palette, background)),
                         palette.color(background));
}

} // namespace

class ReadableTextTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatioRunsFromOneToTwentyOne() {
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(ContrastRatio(QColor("#308cc6"), QColor("#308cc6")), 1.0);
        // Mid-grey on white: the usual figure for #767676, just above the limit.
        QVERIFY(qAbs(ContrastRatio(QColor("#767676"), Qt::white) - 4.54) < 0.01);
    }

    // The task label is drawn on the highlighted-text colour; the other rows are
    // the backgrounds that text windows and boxes use.
    void textStandsOutInBothSchemes_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QPalette::ColorRole>("background");
        QTest::addColumn<QPalette::ColorRole>("expected");
        const QPalette light = tiklar::testing::LightScheme();
        const QPalette dark = tiklar::testing::DarkScheme();
        // In the light scheme every background keeps the text Qt normally puts on it.
        QTest::newRow("light, highlighted text")
            << light << QPalette::HighlightedText << QPalette::WindowText;
        QTest::newRow("light, base") << light << QPalette::Base << QPalette::Text;
        QTest::newRow("light, window") << light << QPalette::Window << QPalette::WindowText;
        QTest::newRow("dark, highlighted text")
            << dark << QPalette::HighlightedText << QPalette::Base;
        QTest::newRow("dark, base") << dark << QPalette::Base << QPalette::Text;
        QTest::newRow("dark, window") << dark << QPalette::Window << QPalette::WindowText;
    }
    void textStandsOutInBothSchemes() {
        QFETCH(QPalette, palette);
        QFETCH(QPalette::ColorRole, background);
        QFETCH(QPalette::ColorRole, expected);
        QCOMPARE(ReadableTextRole(palette, background), expected);
        QVERIFY2(TextContrast(palette, background) >= kReadableContrast,
                 qPrintable(QString::number(TextContrast(palette, background))));
    }

    // A scheme where no role stands out enough still gets the best there is.
    void withNoGoodRoleTheBestOneIsTaken() {
        QPalette palette;
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(QPalette::ColorRole(role), QColor("#c0c0c0"));
        palette.setColor(QPalette::Shadow, QColor("#808080"));
        QCOMPARE(ReadableTextRole(palette, QPalette::HighlightedText), QPalette::Shadow);
    }

    // Switching the desktop between light and dark while the program runs.
    void roleFollowsPaletteChanges() {
        QLabel label;
        label.setPalette(tiklar::testing::LightScheme());
        label.setBackgroundRole(QPalette::HighlightedText);
        tiklar::KeepTextReadable(label);
        QCOMPARE(label.foregroundRole(), QPalette::WindowText);
        label.setPalette(tiklar::testing::DarkScheme());
        QCOMPARE(label.foregroundRole(), QPalette::Base);
        label.setPalette(tiklar::testing::LightScheme());
        QCOMPARE(label.foregroundRole(), QPalette::WindowText);
    }
};

QTEST_MAIN(ReadableTextTest)
#include "ReadableTextTest.moc"
