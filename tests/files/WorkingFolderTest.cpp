#include <QDir>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "ScratchDirectory.h"
#include "WorkingFolder.h"

namespace {

// The folder the trainer was started in was deleted while it ran.
TEST(WorkingFolder, FolderThatIsGoneIsTheCurrentOne) {
    tiklar::testing::ScratchDirectory scratch;
    std::filesystem::create_directory("gone");
    ASSERT_EQ(::chdir("gone"), 0);
    ASSERT_EQ(::rmdir("../gone"), 0);
    EXPECT_EQ(tiklar::InWorkingFolder().toStdString(), "в текущей папке ");
}

// Names with a space and a hyphen, where a box would otherwise wrap the line.
TEST(WorkingFolder, PathStandsOnItsOwnLineAndBreaksOnlyAfterASeparator) {
    tiklar::testing::ScratchDirectory scratch;
    const QString inner = QStringLiteral("Мои документы/ЕГЭ-2025 (11 класс)");
    ASSERT_TRUE(QDir().mkpath(inner));
    ASSERT_TRUE(QDir::setCurrent(inner));

    const QStringList lines = tiklar::InWorkingFolder().split(u'\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toStdString(), "в папке");
    EXPECT_EQ(lines[2].toStdString(), "");
    QString plain = lines[1];
    plain.remove(QChar(0x200B)).remove(QChar(0x2060));
    EXPECT_EQ(plain.toStdString(), ('"' + QDir::currentPath() + '"').toStdString());

    QStringList pieces;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, lines[1]);
    qsizetype start = 0;
    while (breaks.toNextBoundary() != -1) {
        QString piece = lines[1].mid(start, breaks.position() - start);
        start = breaks.position();
        if (piece.isEmpty())
            continue;
        EXPECT_TRUE(breaks.position() == lines[1].size() || piece.endsWith(QChar(0x200B)))
            << "a break inside a name after " << piece.toStdString();
        pieces << piece.remove(QChar(0x200B)).remove(QChar(0x2060));
    }
    EXPECT_TRUE(pieces.last().endsWith(QStringLiteral("/ЕГЭ-2025 (11 класс)\"")) ||
                pieces.last() == QStringLiteral("ЕГЭ-2025 (11 класс)\""))
        << pieces.join(u'|').toStdString();
}

} // namespace
