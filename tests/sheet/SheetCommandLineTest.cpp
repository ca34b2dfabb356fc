#include <gtest/gtest.h>

#include <QProcess>

#include <string>

#include "SheetCommandLine.h"
#include "SheetOptions.h"

namespace {

using tiklar::SheetCommandLine;

// The words a POSIX shell makes of the command, without the program's name.
QStringList WordsOfTheShell(const std::string& command) {
    const std::string program = "tiklar-sheet";
    EXPECT_EQ(command.substr(0, program.size()), program);
    QProcess shell;
    // printf stands in for the program and hands back every argument it got.
    shell.start("sh",
                {"-c", QString::fromStdString("printf '%s\\0'" + command.substr(program.size()))});
    EXPECT_TRUE(shell.waitForFinished(30000)) << command;
    EXPECT_EQ(shell.exitCode(), 0) << command;
    QStringList words;
    for (const QByteArray& word : shell.readAllStandardOutput().split('\0'))
        words.push_back(QString::fromUtf8(word));
    words.removeLast(); // after the last terminator
    return words;
}

// Whatever a teacher names the files and the sheet, the command reads back
// through the shell and tiklar-sheet's own parser as the values it was built of.
TEST(SheetCommandLine, ReadsBackThroughTheShellAndTheOptionParser) {
    struct Case {
        const char* pdf;
        const char* title;
        std::string shown; // how the file name stands in the command
    };
    const Case cases[] = {
        {"лист.pdf", "Контрольная", "лист.pdf"},
        {"Иванова Мария.pdf", "9 «Б», вариант 2", "'Иванова Мария.pdf'"},
        {"it's.pdf", "$HOME `date` \"кавычки\" \\ ; & | * ?", "'it'\\''s.pdf'"},
        {"-a=b+c:d,e_f/g.pdf", "'", "-a=b+c:d,e_f/g.pdf"},
        {"Ёлка №5 (é).pdf", "ё ' '' \t табуляция", "'Ёлка №5 (é).pdf'"},
    };
    for (const Case& c : cases) {
        const std::string command = SheetCommandLine()
                                        .Option("--pdf", c.pdf)
                                        .Option("-n", 12)
                                        .Option("--lang", "cpp")
                                        .Option("--seed", 18446744073709551615u)
                                        .Option("--title", c.title)
                                        .Option("--duplex")
                                        .text();
        EXPECT_NE(command.find(" --pdf " + c.shown + " -n 12 "), std::string::npos) << command;
        const tiklar::ParsedSheetOptions parsed =
            tiklar::ParseSheetOptions(WordsOfTheShell(command));
        ASSERT_TRUE(parsed.error.isEmpty()) << command << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.options.pdfPath.toStdString(), c.pdf);
        EXPECT_EQ(parsed.options.title.toStdString(), c.title);
        EXPECT_EQ(parsed.options.taskCount, 12);
        EXPECT_EQ(parsed.options.language, 3);
        EXPECT_EQ(parsed.options.seed, 18446744073709551615u);
        EXPECT_TRUE(parsed.options.duplex);
    }
}

} // namespace
