#include <QDir>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "RecordedBoxes.h"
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
    EXPECT_EQ(tiklar::testing::WithoutBreakMarks(lines[1].toStdString()),
              ('"' + QDir::currentPath() + '"').toStdString());

    // Qt's own rules: a break only after a separator.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, lines[1]);
    while (breaks.toNextBoundary() != -1 && breaks.position() < lines[1].size())
        EXPECT_EQ(lines[1][breaks.position() - 1], QChar(0x200B))
            << "a break inside a name before " << lines[1].mid(breaks.position()).toStdString();
}

} // namespace
