#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tiklar::testing {

// A fresh empty directory made current for as long as the object lives; the
// previous current directory comes back afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(QDir::currentPath()) {
        EXPECT_TRUE(dir_.isValid() && QDir::setCurrent(dir_.path()))
            << "cannot enter a scratch directory";
    }
    ~ScratchDirectory() { QDir::setCurrent(previous_); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Names of everything in the directory, hidden ones included.
    std::string Entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            .join(u", ")
            .toStdString();
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};

inline std::optional<std::string> ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// The lines of a text whose lines all end with CR LF. A stray CR or LF stays
// inside its line and an unended last line is marked, so both show as a
// mismatch.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start) + "<no CR LF>");
    return lines;
}

// Compares row by row, so that a failure names the first rows that differ.
inline void ExpectRows(const std::vector<std::string>& actual,
                       const std::vector<std::string>& expected, const std::string& context) {
    EXPECT_EQ(actual.size(), expected.size()) << context << ": number of lines";
    int shown = 0;
    for (std::size_t row = 0; row < std::min(actual.size(), expected.size()) && shown < 3; ++row)
        if (actual[row] != expected[row]) {
            ADD_FAILURE() << context << ", line " << row + 1 << ":\n  expected: \"" << expected[row]
                          << "\"\n  actual:   \"" << actual[row] << "\"";
            ++shown;
        }
}

} // namespace tiklar::testing
