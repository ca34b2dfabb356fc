/*
 * Starts the built tiklar-sheet as a separate process and checks what can be seen from outside it:
 * the exit code, the Russian messages and the bytes of the files it leaves. Runs that only need a
 * start and an end go through RunSheet; tests that must act in the middle, with a signal, a lock
 * or several runs at once, drive QProcess themselves, and the last two exec the program from a
 * forked copy of the test. The tests, their helpers and the program share the current directory
 * and name files relative to it, so it has to be set before a file is made or a run started. The
 * exit codes told apart are 0 for success, 2 for refused arguments, 1 for a failed write and 130
 * for Ctrl+C.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostilePlaces.h"
#include "PlantedLinks.h"
#include "SheetFiles.h"
#include "SheetOptions.h"
#include "SheetProgram.h"
#include "SmallDisk.h"
#include "TaskFamilies.h"
#include "TextFile.h"
#include "Windows1251.h"

namespace {

using tiklar::testing::Outcome;
using tiklar::testing::RunSheet;

using SheetProgramTest = tiklar::testing::InFreshDirectory;

// One refused command line. The name serves only to label a failure through SCOPED_TRACE.
struct BadArguments {
    const char* name;
    QStringList arguments;
    // Looked up as a substring of standard error, so a row gives just the words that tell its
    // refusal from the others.
    const char* message; // part of what the program says
};

// The rows run in one directory that stays empty, so names such as t.txt stand for files that are
// not there, and these refusals have to come from the arguments alone. Several rows sit one step
// past a limit: 18446744073709551616 is one more than the largest 64-bit seed, and a title of 201
// characters is one too long. With -n 101 and --variants 1000 each number is within its own range,
// but the product, 101000, exceeds the 100000 tasks allowed in all.
const BadArguments kBadArguments[] = {
    {"no arguments", {}, "Не указано число заданий: -n N, от 1 до 100000."},
    {"unknown option", {"-n", "5", "--colour"}, "Неизвестный параметр \"--colour\"."},
    {"count without value", {"-n"}, "После \"-n\" нужно указать число заданий."},
    {"count zero", {"-n", "0"}, "целым числом от 1 до 100000, а не \"0\"."},
    {"count above the limit", {"-n", "100001"}, "от 1 до 100000, а не \"100001\"."},
    {"count not a number", {"-n", "5x"}, "от 1 до 100000, а не \"5x\"."},
    {"count negative", {"-n", "-3"}, "от 1 до 100000, а не \"-3\"."},
    {"unknown language", {"-n", "5", "--lang", "java"}, "Неизвестный язык \"java\"."},
    {"language without value", {"-n", "5", "--lang"}, "После \"--lang\" нужно указать язык."},
    {"seed not a number",
     {"-n", "5", "--seed", "abc"},
     "от 0 до 18446744073709551615, а не \"abc\"."},
    {"seed beyond 64 bits",
     {"-n", "5", "--seed", "18446744073709551616"},
     "а не \"18446744073709551616\"."},
    {"output without value", {"-n", "5", "-o"}, "После \"-o\" нужно указать имя файла."},
    {"output empty", {"-n", "5", "-o", ""}, "Имя файла после \"-o\" не может быть пустым."},
    {"key without value", {"-n", "5", "--key"}, "После \"--key\" нужно указать имя файла."},
    {"key is the sheet",
     {"-n", "5", "-o", "a.txt", "--key", "./a.txt"},
     "Ключ нельзя записывать в файл заданий"},
    {"pdf without value", {"-n", "5", "--pdf"}, "После \"--pdf\" нужно указать имя файла."},
    {"pdf and the tasks file",
     {"-n", "5", "--pdf", "a.pdf", "-o", "a.txt"},
     "Параметры \"-o\" и \"--pdf\" нельзя указывать вместе"},
    {"pdf with answer lines",
     {"--pdf", "a.pdf", "-n", "5", "--answers"},
     "вместо \"--answers\" укажите \"--key\"."},
    {"pdf key with a file name",
     {"--pdf", "a.pdf", "-n", "5", "--key", "key.txt"},
     "\"--key\" указывается без имени файла."},
    {"variants zero",
     {"--pdf", "a.pdf", "-n", "5", "--variants", "0"},
     "Число вариантов должно быть целым числом от 1 до 1000, а не \"0\"."},
    {"variants above the limit",
     {"--pdf", "a.pdf", "-n", "5", "--variants", "1001"},
     "от 1 до 1000, а не \"1001\"."},
    {"more tasks in all than a sheet holds",
     {"--pdf", "a.pdf", "-n", "101", "--variants", "1000"},
     "может быть не больше 100000, а не 101000."},
    {"title empty", {"--pdf", "a.pdf", "-n", "5", "--title", " "}, "Заголовок после \"--title\""},
    {"title of two lines",
     {"--pdf", "a.pdf", "-n", "5", "--title", "Контрольная\n11 класс"},
     "Заголовок после \"--title\" должен быть одной строкой, а в нём есть перевод строки."},
    {"title with a carriage return",
     {"--pdf", "a.pdf", "-n", "5", "--title", "Контрольная\r"},
     "должен быть одной строкой"},
    {"title too long",
     {"--pdf", "a.pdf", "-n", "5", "--title", QString(201, u'ж')},
     "Заголовок может быть не длиннее 200 знаков, а в нём 201."},
    {"variants without pdf",
     {"-n", "5", "--variants", "3"},
     "Параметр \"--variants\" действует только вместе с \"--pdf\"."},
    {"pdf only as a title",
     {"-n", "5", "--title", "--pdf", "--key"},
     "Не указан файл PDF: --pdf ФАЙЛ."},
    {"title without pdf",
     {"-n", "5", "--title", "Контрольная"},
     "Параметр \"--title\" действует только вместе с \"--pdf\"."},
    {"duplex without pdf", {"-n", "5", "--duplex"}, "Параметр \"--duplex\" действует только"},
    {"key pdf without pdf", {"-n", "5", "--key-pdf", "k.pdf"}, "Параметр \"--key-pdf\" действует"},
    {"tasks file without pdf", {"--from", "t.txt"}, "Параметр \"--from\" действует только"},
    {"aim that is no weights",
     {"--pdf", "a.pdf", "-n", "5", "--aim", "1,2;x"},
     "Веса после \"--aim\" не прочитаны"},
    {"aim without pdf",
     {"-n", "5", "--aim", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;"},
     "Параметр \"--aim\" действует только"},
    {"aim of a tasks file",
     {"--pdf", "a.pdf", "--from", "t.txt", "--aim",
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;"},
     "параметр \"--aim\" не указывается"},
    {"key pdf without its file",
     {"--pdf", "a.pdf", "-n", "5", "--key-pdf"},
     "После \"--key-pdf\" нужно указать имя файла."},
    {"both keys",
     {"--pdf", "a.pdf", "-n", "5", "--key", "--key-pdf", "k.pdf"},
     "Укажите что-то одно: \"--key\""},
    {"key into the sheet's file",
     {"--pdf", "a.pdf", "-n", "5", "--key-pdf", "./a.pdf"},
     "Ключ нельзя записывать в тот же файл, что и варианты"},
    {"tasks file and a count",
     {"--pdf", "a.pdf", "--from", "t.txt", "-n", "5"},
     "параметр \"-n\" не указывается."},
    {"tasks file and a seed",
     {"--pdf", "a.pdf", "--from", "t.txt", "--seed", "5"},
     "параметр \"--seed\" не указывается."},
    {"unknown family number",
     {"-n", "5", "--families", "3,26"},
     "Неизвестное семейство заданий \"26\". Номера и названия семейств перечислены в "
     "tiklar-sheet --help."},
    {"unknown family name", {"-n", "5", "--families", "обмен"}, "семейство заданий \"обмен\"."},
    {"families backwards", {"-n", "5", "--families", "9-4"}, "семейство заданий \"9-4\"."},
    {"families without value", {"-n", "5", "--families"}, "После \"--families\" нужно указать"},
    {"no history to weigh by",
     {"-n", "5", "--weights", "нет.txt"},
     "Файл истории ответов \"нет.txt\" не найден."},
    {"tasks file and families",
     {"--pdf", "a.pdf", "--from", "t.txt", "--families", "1"},
     "параметр \"--families\" не указывается."},
    {"tasks file overwritten by the pdf",
     {"--pdf", "t.txt", "--from", "t.txt"},
     "Файл заданий \"t.txt\" только читается"},
    {"tasks file overwritten by the key",
     {"--pdf", "a.pdf", "--from", "t.txt", "--key-pdf", "t.txt"},
     "Файл заданий \"t.txt\" только читается"},
};

TEST_F(SheetProgramTest, BadArgumentsAreRefusedWithARussianMessageAndExitCode2) {
    for (const BadArguments& bad : kBadArguments) {
        SCOPED_TRACE(bad.name);
        const Outcome outcome = RunSheet(bad.arguments);
        // A refusal is 2, apart from the 1 of a run that started and could not write. RunSheet
        // gives -1 for a run that crashed or timed out, so neither can pass for a refusal.
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find(bad.message), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("Справка: tiklar-sheet --help"), std::string::npos);
        EXPECT_EQ(outcome.out, "");
        // The names are joined into one string so that a failure prints which files appeared. The
        // check is made after each row, which also keeps the directory empty for the next one.
        EXPECT_EQ(QDir().entryList(QDir::Files).join(", ").toStdString(), "")
            << "nothing is written";
    }
}

// The web page's ?seed= refuses the same values with the same message; its test
// reads the same table.
TEST_F(SheetProgramTest, RefusedSeedsGetTheirMessageAndExitCode2) {
    QFile table(TIKLAR_REFUSED_SEEDS);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << TIKLAR_REFUSED_SEEDS;
    const QJsonArray seeds = QJsonDocument::fromJson(table.readAll()).array();
    // A file that is not valid JSON parses to an empty array, and the loop below would then pass
    // without trying a single seed.
    ASSERT_FALSE(seeds.isEmpty());
    for (const QJsonValue& row : seeds) {
        // The seeds must be JSON strings in the table: toString() gives an empty string for a
        // number, and a JSON number could not carry such values digit for digit.
        const QString seed = row["seed"].toString();
        SCOPED_TRACE(row["name"].toString().toStdString());
        const Outcome outcome = RunSheet({"-n", "1", "--seed", seed});
        EXPECT_EQ(outcome.exitCode, 2);
        // The whole of standard error is compared here, not a part as in the table above, so a
        // change of wording or an extra line fails as well.
        EXPECT_EQ(outcome.err, "tiklar-sheet: Начальное значение генератора должно быть целым "
                               "числом от 0 до 18446744073709551615, а не \"" +
                                   seed.toStdString() + "\".\nСправка: tiklar-sheet --help\n");
        // Without -o the sheet would go to the default tasks file, so that is the name to look
        // for.
        EXPECT_FALSE(QFile::exists(tiklar::kTasksFileName));
    }
}

TEST_F(SheetProgramTest, HelpIsRussianUsageOnStandardOutput) {
    // A count of 0 is refused when it stands alone; here it shows that a request for help wins
    // over a bad value given before it.
    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = RunSheet({"-n", "0", option});
        EXPECT_EQ(outcome.exitCode, 0) << option;
        // rfind with position 0 can match only at the very start, so this asks for the usage line
        // as the first thing printed.
        EXPECT_EQ(outcome.out.rfind("Использование: tiklar-sheet -n N", 0), 0u) << outcome.out;
        EXPECT_EQ(outcome.err, "") << option;
    }
}

// Every family --help lists is taken by its number and by its name, and a
// sheet of one family holds only its tasks.
TEST_F(SheetProgramTest, FamiliesAsTheHelpListsThem) {
    const Outcome help = RunSheet({"--help"});
    // The list is taken to run from this heading to the end of the help. Text added after it would
    // be read as more families and upset the count below. Were the heading missing, find would
    // give npos and substr would throw, which fails the test.
    const std::string list = help.out.substr(help.out.find("Семейства заданий (для --families):"));
    int listed = 0;
    for (const QString& line : QString::fromStdString(list).split(u'\n').mid(1)) {
        if (line.trimmed().isEmpty())
            continue;
        // Empty fields are skipped, so numbers may be padded on the left. A line "   7  name"
        // gives the number "7", and the name is what remains of the trimmed line after that one
        // character, trimmed again.
        const QString number = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        const QString name = line.trimmed().mid(number.size()).trimmed();
        ++listed;
        // The upper-case spelling shows that the case of a name, Cyrillic letters included, does
        // not matter.
        for (const QString& given : {number, name, name.toUpper()}) {
            const tiklar::ParsedSheetOptions parsed =
                tiklar::ParseSheetOptions({"-n", "1", "--families", given});
            ASSERT_TRUE(parsed.error.isEmpty())
                << given.toStdString() << ": " << parsed.error.toStdString();
            EXPECT_EQ(parsed.options.families, std::vector<int>{number.toInt()})
                << given.toStdString();
        }
    }
    // Guards against a family left out of the help, and against a loop that found no lines at all.
    EXPECT_EQ(listed, tiklar::kTaskFamilyCount);
    const tiklar::ParsedSheetOptions some =
        tiklar::ParseSheetOptions({"-n", "1", "--families", "два массива: знак B[i]; 1-3,7"});
    // The name itself holds a colon, spaces and brackets, so only the semicolon and the comma may
    // part the entries. The range 1-3 opens into 1, 2, 3, and the result keeps the order given: 25
    // stays in front.
    EXPECT_EQ(some.options.families, (std::vector<int>{25, 1, 2, 3, 7}));

    const Outcome twoArrays =
        RunSheet({"-n", "12", "--lang", "pascal", "--families", "25", "--seed", "3"});
    ASSERT_EQ(twoArrays.exitCode, 0) << twoArrays.err;
    // The sheet is in Windows-1251, while the literals here are UTF-8, so it is converted before
    // any text is searched for.
    const QByteArray bytes = tiklar::testing::ReadBytes(QString::fromUtf8(tiklar::kTasksFileName));
    const std::string sheet = tiklar::FromWindows1251Bytes(bytes.toStdString());
    const std::string_view ofTwoArrays = "Ниже представлен фрагмент программы";
    int tasks = 0;
    // Each "Ниже " is taken as the start of a task and must go on as the opening words above. The
    // ++at steps one byte into the match, so the next find cannot return the same place; it also
    // means the word must not occur elsewhere in a task, or the count of 12 would be off.
    for (std::size_t at = 0; (at = sheet.find("Ниже ", at)) != std::string::npos; ++at, ++tasks)
        EXPECT_EQ(sheet.compare(at, ofTwoArrays.size(), ofTwoArrays), 0)
            << "task " << tasks + 1 << " is not of two arrays";
    EXPECT_EQ(tasks, 12);
}

// A sheet weighted by a history is drawn again, byte for byte, from its seed.
TEST_F(SheetProgramTest, WeightedSheetIsReproducedByItsSeed) {
    QFile history(QStringLiteral("history.txt"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write("tiklar-history 1\r\n"
                  "2027-01-04T12:00:00Z\t6.2.1.0\t22\t0\twrong\t 17\tother-end\tother-end\r\n");
    // Closing flushes the buffered bytes; the program, a separate process, could otherwise read an
    // empty file.
    history.close();
    // The same history and seed go to two different names, because a second run on the same file
    // would add to it and leave nothing to compare.
    for (const char* out : {"a.txt", "b.txt"})
        ASSERT_EQ(RunSheet({"-n", "30", "--weights", "history.txt", "--seed", "8", "-o", out,
                            "--answers"})
                      .exitCode,
                  0);
    using tiklar::testing::ReadBytes;
    EXPECT_EQ(ReadBytes("a.txt"), ReadBytes("b.txt"));
    ASSERT_EQ(RunSheet({"-n", "30", "--seed", "8", "-o", "c.txt", "--answers"}).exitCode, 0);
    // The third run has the same seed but no history. Without this check the test would also pass
    // if --weights were read and then ignored.
    EXPECT_NE(ReadBytes("a.txt"), ReadBytes("c.txt")) << "the history changed nothing";
}

// Without --seed the program reports the seed it started from, and that seed
// draws the same sheet again.
TEST_F(SheetProgramTest, RunWithoutSeedCanBeRepeatedWithTheSeedItReports) {
    const Outcome first = RunSheet({"-n", "5", "--answers"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string label = "Начальное значение генератора: ";
    const std::size_t at = first.out.find(label);
    ASSERT_NE(at, std::string::npos) << first.out;
    // The digits run from the end of the label to the next space. If the label ends at offset 100
    // and the next space is at 105, the length is 105 less 100, five digits. The label ends in a
    // space of its own, so the search has to start after it.
    const std::string seed = first.out.substr(
        at + label.size(), first.out.find(' ', at + label.size()) - at - label.size());

    // The second sheet gets a name of its own, as the default file still holds the first one.
    const Outcome again =
        RunSheet({"-n", "5", "--answers", "--seed", seed.c_str(), "-o", "again.txt"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const QByteArray sheet = tiklar::testing::ReadBytes(tiklar::kTasksFileName);
    // ReadBytes returns nothing for a file that is missing, so two absent sheets would compare as
    // equal without this check.
    EXPECT_FALSE(sheet.isEmpty()) << "the default file is the trainer's tasks file";
    tiklar::testing::ExpectSameFile(tiklar::testing::ReadBytes("again.txt"), sheet);
}

TEST_F(SheetProgramTest, FailedWriteLeavesBothFilesAsTheyWereAndExitsWith1) {
    // Stands for a teacher's file from an earlier run: new tasks are added to such a file, so a
    // failed run has old content to lose.
    const QByteArray earlier = "Ниже приведён фрагмент из прошлого раза\r\n\r\n";
    QFile old("old.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(earlier);
    old.close();

    // The first chunks fit under the limit; the run fails after they were written.
    const Outcome outcome =
        RunSheet({"-n", "6000", "--answers", "-o", "old.txt", "--key", "key.txt"}, 6 * 1024 * 1024);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. RunSheet would
    // then return -1, so a 1 here also shows that the run lived through the signal and reported
    // the failure itself.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("Не удалось записать файл \"old.txt\": файл слишком велик."),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("Ничего не добавлено"), std::string::npos) << outcome.err;
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not megabytes of
    // content.
    EXPECT_TRUE(tiklar::testing::ReadBytes("old.txt") == earlier)
        << "size afterwards: " << QFile("old.txt").size() << ", before: " << earlier.size();
    EXPECT_FALSE(QFile::exists("key.txt")) << "a key the run created is removed again";
}

TEST_F(SheetProgramTest, KeyThatCannotBeOpenedLeavesNoSheetBehind) {
    // The folder "missing" does not exist, so the key fails to open while the sheet's own place is
    // perfectly writable.
    const Outcome outcome = RunSheet({"-n", "5", "--key", "missing/key.txt"});
    EXPECT_EQ(outcome.exitCode, 1);
    // The message names "~key.txt", not the key: new content is first written to a temporary file
    // beside the target, with "~" before its name.
    EXPECT_NE(outcome.err.find("Не удалось создать временный файл \"missing/~key.txt\": нет "
                               "такого файла или папки."),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(QFile::exists(tiklar::kTasksFileName));
}

// Replaces whatever the file held, and closes it on return, so the bytes are there for a program
// started next. The ASSERT leaves only this helper; the calling test goes on after a failure.
void WriteFile(const char* name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The temporary files, "~" and a name, still lying in the current directory, as one string for the
// failure message. It is empty when nothing was left behind.
std::string Leftovers() {
    return QDir().entryList({"~*"}, QDir::Files | QDir::Hidden).join(", ").toStdString();
}

// Old content for the runs to keep. The tests compare it byte by byte, so it does not matter that
// it is UTF-8 while the program writes Windows-1251.
const QByteArray kEarlierSheet = "Ниже приведён фрагмент из прошлого раза\r\n\r\n";
const QByteArray kEarlierKey = "Ключ прошлого раза\r\n";
// The largest count allowed, in all languages and with a key, so that the run is still busy
// writing when the signal reaches it.
const QStringList kLargeRun = {"-n", "100000",  "--lang", "all",    "--answers",
                               "-o", "old.txt", "--key",  "key.txt"};

TEST_F(SheetProgramTest, CtrlCLeavesBothFilesAsTheyWereSaysSoAndExitsWith130) {
    WriteFile("old.txt", kEarlierSheet);
    WriteFile("key.txt", kEarlierKey);
    // RunSheet returns only after the run has ended, so a run that is to be interrupted needs a
    // process of its own here.
    QProcess process;
    process.setProgram(TIKLAR_SHEET_PROGRAM);
    process.setArguments(kLargeRun);
    // As from a terminal, even when the tests were started with Ctrl+C ignored.
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // Ctrl+C once new tasks are being written beside the old sheet.
    const auto writingTasks = [] { return QFileInfo("~old.txt").size() > kEarlierSheet.size(); };
    // Polls every 5 ms, for about 20 seconds at most. A file that does not exist yet has size 0,
    // and the temporary file has to outgrow the old sheet, whose copy it begins with, before the
    // signal is sent. An earlier signal would test only a run that had nothing to undo.
    for (int wait = 0; wait < 4000 && !writingTasks(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(writingTasks()) << "the run never started writing tasks";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // A process killed by the signal would be reported as a crash. A normal exit with 130, the
    // shell's usual 128 plus the 2 of SIGINT, means that the program caught Ctrl+C, tidied up and
    // left on its own.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "tiklar-sheet: Работа прервана. Ничего не добавлено: файлы оставлены такими, какими "
              "были до запуска.\n");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    EXPECT_TRUE(tiklar::testing::ReadBytes("old.txt") == kEarlierSheet);
    EXPECT_TRUE(tiklar::testing::ReadBytes("key.txt") == kEarlierKey);
    EXPECT_EQ(Leftovers(), "");
}

// A tmpfs of 8 MB; the earlier sheet takes a quarter of it.
TEST(SheetProgramOnASmallDisk, NearlyFullDiskIsReportedAndLeavesBothFilesByteIdentical) {
    // A tmpfs hands out its space in whole pages, so the free room of each case is counted in
    // them.
    constexpr std::size_t kPage = 4096;
    // The text is 77 bytes long in UTF-8, so 30000 copies make about 2.31 MB. The 100 pages of the
    // first case, 409600 bytes, cannot hold a copy of it. The 1000 pages of the second, 4096000
    // bytes, can, and leave some 1.8 MB, which the new tasks then use up.
    const QByteArray earlierSheet = kEarlierSheet.repeated(30000);
    // The sheet and the key take their new entries in turns, so either may be
    // the one that finds the disk full.
    const struct {
        const char* name;
        std::size_t free;
        // One of these is enough: which file meets the full disk first is not fixed.
        std::vector<const char*> messages;
    } cases[] = {
        {"no room for the copy of the sheet",
         100 * kPage,
         {"Не удалось скопировать прежнее содержимое файла \"old.txt\": на диске нет места."}},
        {"room for the copies, not for the new tasks",
         1000 * kPage,
         {"Не удалось записать файл \"old.txt\": на диске нет места.",
          "Не удалось записать файл \"key.txt\": на диске нет места."}},
    };
    for (const auto& c : cases) {
        // Each case gets a new disk, so that the files and the filling of the case before take no
        // room from it.
        tiklar::testing::SmallDisk disk(8 * 1024 * 1024);
        if (!disk.unavailable().empty())
            GTEST_SKIP() << disk.unavailable();
        // The old files are written before the disk is filled up, so the free room is what the run
        // itself will find.
        WriteFile("old.txt", earlierSheet);
        WriteFile("key.txt", kEarlierKey);
        ASSERT_TRUE(disk.LeaveFree(c.free)) << c.name;
        const Outcome outcome =
            RunSheet({"-n", "5000", "--answers", "-o", "old.txt", "--key", "key.txt"});
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_TRUE(std::any_of(
            c.messages.begin(), c.messages.end(),
            [&](const char* message) { return outcome.err.find(message) != std::string::npos; }))
            << c.name << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("Ничего не добавлено"), std::string::npos) << c.name;
        EXPECT_TRUE(tiklar::testing::ReadBytes("old.txt") == earlierSheet) << c.name;
        EXPECT_TRUE(tiklar::testing::ReadBytes("key.txt") == kEarlierKey) << c.name;
        EXPECT_EQ(Leftovers(), "") << c.name;
    }
}

// Starts both runs together, the given number of times over, and waits for all:
// a run still waiting after a minute waits for ever.
void RunCrossed(const QStringList (&crossed)[2], int rounds) {
    // A QProcess can be neither copied nor moved, so the vector holds pointers. Should an ASSERT
    // below leave the function early, destroying them kills the runs that are still going.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int round = 0; round < rounds; ++round)
        for (const QStringList& arguments : crossed) {
            // Nothing is waited for in this loop, so that all the runs compete for the files: five
            // rounds of two make ten processes side by side.
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(TIKLAR_SHEET_PROGRAM, arguments);
        }
    // The runs take their turns one after another, so the time they may take
    // together is that of all of them in a sanitised build on a machine busy
    // many times over; the turn that never comes is what this waits for.
    QDeadlineTimer deadline(std::chrono::minutes(4));
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const auto& run = runs[at];
        // The runs share one deadline, so each wait gets only the time that those before it have
        // left over.
        ASSERT_TRUE(run->waitForFinished(static_cast<int>(deadline.remainingTime())))
            << runs.size() - at << " of " << runs.size()
            << " runs still wait for their turn after four minutes";
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }
}

// Two teachers' runs crossing the same two files: each takes its turn, neither
// waits for ever, and both add all of their tasks to both files.
TEST_F(SheetProgramTest, CrossedRunsOnTheSameTwoFilesTakeTurnsAndBothFinish) {
    WriteFile("a.txt", kEarlierSheet);
    WriteFile("b.txt", kEarlierKey);
    // One run's sheet is the other's key. If each locked its sheet first and then waited for its
    // key, both would wait for a file the other holds.
    const QStringList crossed[] = {{"-n", "600", "--seed", "1", "-o", "a.txt", "--key", "b.txt"},
                                   {"-n", "600", "--seed", "2", "-o", "b.txt", "--key", "a.txt"}};
    RunCrossed(crossed, 5);
    // Every run added 600 entries to one file and its key heading to the other.
    for (const char* name : {"a.txt", "b.txt"}) {
        const QByteArray bytes = tiklar::testing::ReadBytes(name);
        // Five runs write their tasks to this file and the other five write only their key to it,
        // so the sentence that closes a task must be found 3000 times. A lower count means that
        // one run overwrote what another had added. The search is for Windows-1251 bytes, as they
        // stand in the file.
        EXPECT_EQ(bytes.count(QByteArray::fromStdString(
                      tiklar::ToWindows1251Bytes("Запишите значение переменной c"))),
                  5 * 600)
            << name;
        EXPECT_EQ(
            bytes.count(QByteArray::fromStdString(tiklar::ToWindows1251Bytes("(заданий: 600,"))), 5)
            << name << ": key headings";
    }
    EXPECT_EQ(Leftovers(), "");
}

// The same for PDF sheets with their keys apart: crossed runs both finish, and
// each file is a whole PDF of one of them.
TEST_F(SheetProgramTest, CrossedPdfRunsWithTheirKeysApartTakeTurnsAndBothFinish) {
    const QStringList crossed[] = {
        {"--pdf", "a.pdf", "--key-pdf", "b.pdf", "-n", "10", "--variants", "3", "--seed", "1"},
        {"--pdf", "b.pdf", "--key-pdf", "a.pdf", "-n", "10", "--variants", "3", "--seed", "2"}};
    RunCrossed(crossed, 3);
    for (const char* name : {"a.pdf", "b.pdf"}) {
        // A PDF is replaced and not added to, so either run's sheet or key may be the one left
        // here. What matters is that it has both its header and its end mark, which a file cut
        // short would lack; trimming drops the line end after the mark.
        const QByteArray bytes = tiklar::testing::ReadBytes(name);
        EXPECT_TRUE(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF")) << name;
    }
    EXPECT_EQ(Leftovers(), "");
}

// The whole line as printed, with the name old.txt in it, so the tests that use it must write to a
// file of that name.
const char* const kWaitNote =
    "tiklar-sheet: Файл \"old.txt\" сейчас записывает другой запуск программы; этот запуск "
    "подождёт, пока тот закончит (прервать: Ctrl+C).\n";

// A run that waits for another writer of its file stops at Ctrl+C at once, not
// when the other is done.
TEST_F(SheetProgramTest, CtrlCWhileWaitingForAnotherWriterStopsAtOnce) {
    WriteFile("old.txt", kEarlierSheet);
    // The other writer: a temporary file held locked, as a running trainer holds it.
    WriteFile("~old.txt", "");
    // A flock lock belongs to the open file and not to its name. The program opens "~old.txt" for
    // itself, so it meets this lock as it would one held by another program.
    const int held = ::open("~old.txt", O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QProcess process;
    process.setProgram(TIKLAR_SHEET_PROGRAM);
    // The key is asked for as well, to see that a run which never got its turn creates no file for
    // it.
    process.setArguments({"-n", "5", "-o", "old.txt", "--key", "key.txt"});
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_FALSE(process.waitForFinished(500)) << "the run did not wait";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const auto asked = std::chrono::steady_clock::now();
    // Five seconds only keep the test from hanging; the second allowed below is the real demand.
    // The lock is released after this, so the run cannot have ended because its turn came.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    ::close(held);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              std::string(kWaitNote) +
                  "tiklar-sheet: Работа прервана. Ничего не добавлено: файлы оставлены такими, "
                  "какими были до запуска.\n");
    EXPECT_TRUE(tiklar::testing::ReadBytes("old.txt") == kEarlierSheet);
    EXPECT_FALSE(QFile::exists("key.txt"));
    // The temporary file belongs to the writer that holds it, and a run that gives up waiting must
    // not remove it.
    EXPECT_EQ(Leftovers(), "~old.txt") << "only the other writer's file";
}

// A run that waits for another writer says so once, and goes on when it is done.
TEST_F(SheetProgramTest, WaitForAnotherWriterIsToldOnceAndTheRunGoesOnAfterIt) {
    WriteFile("old.txt", kEarlierSheet);
    WriteFile("~old.txt", "");
    // Not inherited by the run, which would then hold the lock itself.
    const int held = ::open("~old.txt", O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QProcess process;
    process.setProgram(TIKLAR_SHEET_PROGRAM);
    process.setArguments({"-n", "5", "-o", "old.txt"});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // The note may arrive in pieces, so standard error is gathered until a line end or ten seconds
    // have passed. Reading takes the bytes out of the process, so they are kept here for the final
    // comparison.
    QByteArray told;
    for (QDeadlineTimer deadline(10000); !told.contains('\n') && !deadline.hasExpired();) {
        process.waitForReadyRead(100);
        told += process.readAllStandardError();
    }
    EXPECT_EQ(told.toStdString(), kWaitNote);
    // Many turns of its wait go by before the other writer ends.
    EXPECT_FALSE(process.waitForFinished(300)) << "the run did not wait";
    ::unlink("~old.txt");
    ::close(held);
    // The other writer's file lost its name before its lock was released, as happens when a writer
    // finishes. The waiting run must therefore not write its sheet into the nameless file it
    // waited for; the growth of old.txt and the absence of leftovers below show that it did not.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    // What was read before and after the wait together must still be the single note, so one
    // repeated at each turn of the wait would fail here.
    EXPECT_EQ((told + process.readAllStandardError()).toStdString(), kWaitNote) << "told once";
    EXPECT_GT(tiklar::testing::ReadBytes("old.txt").size(), kEarlierSheet.size());
    EXPECT_EQ(Leftovers(), "");
}

// In a forked copy of the test: becomes tiklar-sheet with these
// arguments, in the C locale and without a display.
void ExecSheetProgram(const char* path, const std::vector<const char*>& arguments) {
    // execv takes pointers to non-const characters but does not change the strings, which is why
    // the const can be cast away. By convention the first entry is the program's own path.
    std::vector<char*> argv = {const_cast<char*>(path)};
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::setenv("LC_ALL", "C", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execv(path, argv.data());
    // Reached only if execv failed, as a successful call does not return; the reason goes to
    // standard error.
    std::perror(path);
}

// The text sheet and the PDF in the places of a shared folder that the trainer's
// files are tried in as well.
TEST_F(SheetProgramTest,
       SheetsInASharedFolderFollowNoLinkOpenNoPipeAndReplaceNoFileTheyMayNotWrite) {
    const struct {
        const char* name;
        // The one file whose place is made hostile. In the key's row the sheet beside it has an
        // ordinary place, so what happens is due to the key.
        std::string file;
        std::vector<const char*> arguments;
    } writers[] = {
        {"text sheet", "sheet.txt", {"-n", "3", "-o", "sheet.txt"}},
        {"key", "key.txt", {"-n", "3", "-o", "sheet.txt", "--key", "key.txt"}},
        {"PDF", "sheet.pdf", {"--pdf", "sheet.pdf", "-n", "2", "--variants", "1"}},
    };
    const tiklar::testing::CopyForEveryone program(TIKLAR_SHEET_PROGRAM);
    for (const auto& writer : writers)
        for (const tiklar::testing::HostilePlace& place : tiklar::testing::kHostilePlaces) {
            SCOPED_TRACE(writer.name);
            // A place that cannot be tried here is passed over by itself, with the reason in the
            // log, and the other places are still tried; GTEST_SKIP would end the whole test.
            if (const std::string why = tiklar::testing::CannotTry(place); !why.empty()) {
                std::cout << "[ skipped ] " << writer.name << ", " << place.name << ": " << why
                          << "\n";
                continue;
            }
            // The numbers are positions in the two arrays, found by subtracting addresses: the PDF
            // writer in the first place gets "2-0". Both loops must therefore go by reference,
            // since a copy would have an unrelated address.
            const QString sub = QString("%1-%2")
                                    .arg(&writer - writers)
                                    .arg(&place - tiklar::testing::kHostilePlaces);
            // The turn before left the current directory inside its own folder, so this goes back
            // to the top first; otherwise the folders would nest. mkdir fails on a name already
            // taken, so no two turns can share a folder.
            ASSERT_TRUE(QDir::setCurrent(dir.path()) && QDir().mkdir(sub) && QDir::setCurrent(sub));
            const std::string temp = "~" + writer.file;
            tiklar::testing::MakePlace(place, writer.file, temp);
            // ExecSheetProgram replaces the process it runs in, so it is handed over as a function
            // to be called in the forked copy and not called by the test itself.
            const auto error = tiklar::testing::RunWriter(place.unprivilegedWriter, [&] {
                ExecSheetProgram(program.Path(), writer.arguments);
            });
            tiklar::testing::ExpectPlaceKept(place, writer.file, temp, error);
        }
}

// Every file tiklar-sheet writes, under a link that someone left at its name.
TEST_F(SheetProgramTest, LinkAtAWrittenNameIsFollowedOnlyWhereNobodyElseCouldHaveLeftIt) {
    // Each row names the file that gets the link and a run that writes it. The keys need a sheet
    // beside them, which goes to a name without a link.
    const struct {
        const char* file;
        std::vector<const char*> arguments;
    } writers[] = {
        {"sheet.txt", {"-n", "2", "-o", "sheet.txt"}},
        {"key.txt", {"-n", "2", "-o", "sheet.txt", "--key", "key.txt"}},
        {"sheet.pdf", {"--pdf", "sheet.pdf", "-n", "1", "--variants", "1"}},
        {"key.pdf", {"--pdf", "sheet.pdf", "-n", "1", "--variants", "1", "--key-pdf", "key.pdf"}},
    };
    const tiklar::testing::CopyForEveryone program(TIKLAR_SHEET_PROGRAM);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the runner resolves the link
    for (const auto& writer : writers)
        for (const tiklar::testing::PlantedLink& link : tiklar::testing::PlantedLinksToTry()) {
            SCOPED_TRACE(writer.file);
            // The name is made of the writer's position and the link's runner, planter and folder.
            // Links that agree in all three would get the same folder, and the mkdir below would
            // fail on the second.
            const QString sub = QString("link-%1-%2-%3-%4")
                                    .arg(&writer - writers)
                                    .arg(link.runner)
                                    .arg(static_cast<int>(link.planter))
                                    .arg(static_cast<int>(link.folder));
            ASSERT_TRUE(QDir::setCurrent(dir.path()) && QDir().mkdir(sub) && QDir::setCurrent(sub));
            // The link is made under a relative name, so the current directory must already be the
            // new folder, and the link must be there before the program starts.
            tiklar::testing::PlantLink(link, writer.file);
            const auto error = tiklar::testing::RunAsRunner(
                link, [&] { ExecSheetProgram(program.Path(), writer.arguments); });
            tiklar::testing::ExpectLinkHandled(link, writer.file, error);
        }
}

} // namespace
