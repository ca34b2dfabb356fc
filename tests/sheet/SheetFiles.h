#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace tiklar::testing {

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines of a Windows-1251 file with CR LF line ends, as UTF-8.
inline std::vector<std::string> Lines1251(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(bytes);
    QStringList lines = text.split("\r\n");
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Compares two files line by line, so that a failure names the first lines that
// differ, then byte for byte, so that line ends and code page count too.
inline void ExpectSameFile(const QByteArray& got, const QByteArray& want) {
    const std::vector<std::string> gotLines = Lines1251(got);
    const std::vector<std::string> wantLines = Lines1251(want);
    int shown = 0;
    for (std::size_t row = 0; row < std::max(gotLines.size(), wantLines.size()) && shown < 5;
         ++row) {
        const std::string g = row < gotLines.size() ? gotLines[row] : "(no line)";
        const std::string w = row < wantLines.size() ? wantLines[row] : "(no line)";
        if (g != w) {
            ADD_FAILURE() << "line " << row + 1 << "\n  expected: " << w << "\n  got:      " << g;
            ++shown;
        }
    }
    EXPECT_TRUE(got == want) << "the files differ in their bytes (" << got.size() << " bytes, "
                             << want.size() << " expected)";
}

// Every test starts in an empty directory of its own, as the files of the
// trainer live in the current directory.
class InFreshDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString previous;
};

} // namespace tiklar::testing
