#include <QDir>
#include <QStringList>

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
    // An empty directory can be removed while it is current, which leaves the process without a
    // path to report.
    ASSERT_EQ(::rmdir("../gone"), 0);
    EXPECT_EQ(tiklar::InWorkingFolder().toStdString(), "в текущей папке ");
}

// Deep enough to need several lines, with spaces and a hyphen inside names
// and one name longer than a line; under a first folder of every length up to
// a line's, so that every way the names fall on the lines is met wherever the
// test runs.
TEST(WorkingFolder, PathStandsOnLinesOfItsOwnBrokenOnlyAfterASeparator) {
    tiklar::testing::ScratchDirectory scratch;
    const QString scratchPath = QDir::currentPath();
    const QString inner = QStringLiteral("Мои документы/Подготовка к ЕГЭ по информатике/"
                                         "Задание 19 (обработка массива)/Тренировка-2025/"
                                         "Очень длинное имя папки, которое не помещается в строку");
    for (qsizetype pad = 1; pad <= 48; ++pad) {
        const QString path = scratchPath + u'/' + QString(pad, u'п') + u'/' + inner;
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(QDir::setCurrent(path));

        QStringList lines = tiklar::InWorkingFolder().split(u'\r');
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines.takeFirst().toStdString(), "в папке");
        EXPECT_EQ(lines.takeLast().toStdString(), "");
        EXPECT_EQ(lines.join(QString()).toStdString(),
                  ('"' + QDir::currentPath() + '"').toStdString());
        for (qsizetype at = 0; at + 1 < lines.size(); ++at)
            EXPECT_TRUE(lines[at].endsWith(u'/'))
                << "broken inside a name: " << lines[at].toStdString();
        // As shown, quotes and all.
        for (const QString& line : lines)
            EXPECT_TRUE(line.size() <= 48 || line.count(u'/') <= 1) << line.toStdString();
        EXPECT_EQ(lines.last().toStdString(),
                  "Очень длинное имя папки, которое не помещается в строку\"");
    }
}

} // namespace
