/*
 * Writes seeded tasks in memory as code-page bytes, reads them back and compares the result with
 * the tasks, then damages such bytes in one way at a time and checks the refusal. Export hands out
 * the bytes together with the tasks behind them, so a test knows the right answer without parsing
 * anything itself. Replaced makes much of the damage and LineStarting finds the line it falls on.
 * The last test leaves the reader aside and holds entries appended with shared pieces against
 * entries composed one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NewTask.h"
#include "SheetRandom.h"
#include "TaskEntryReading.h"
#include "TaskEntryText.h"
#include "Windows1251.h"

namespace {

using tiklar::EntryForm;

// Entries as the export writes them: tasks drawn from seed, in the column of
// lang or in all five, with or without the answer line, in the code page.
struct Written {
    std::string bytes;
    std::vector<tiklar::TaskState> tasks;
};

// One state goes through all the draws: NewTask fills it anew each time, while langIndex is set
// once before the loop and has to last for every task.
Written Export(uint64_t seed, int count, int lang, EntryForm form, bool withAnswer) {
    Written written;
    tiklar::SheetRandom random(seed);
    tiklar::TaskState s;
    s.langIndex = static_cast<uint8_t>(lang);
    for (int n = 0; n < count; ++n) {
        tiklar::NewTask(s, random);
        written.bytes +=
            tiklar::ToWindows1251Bytes(tiklar::ComposeTaskEntryText(s, form, withAnswer));
        // A copy is kept, because the next pass overwrites s.
        written.tasks.push_back(s);
    }
    return written;
}

// Every language alone and all five, with and without answers: the reader
// gives back each entry's text, rows and answer as the task had them.
TEST(TaskEntryReading, GivesBackWhatTheExportWroteInEveryForm) {
    struct Form {
        int lang;
        EntryForm form;
        bool withAnswer;
    };
    std::vector<Form> forms;
    // Even language indices are written with the answer line and odd ones without, so both cases
    // occur without running each language twice.
    for (int lang = 0; lang < tiklar::kLanguageCount; ++lang)
        forms.push_back({lang, EntryForm::OneLanguage, lang % 2 == 0});
    // With all five languages the 0 selects no column to read back; it still sets the seed and
    // langIndex.
    forms.push_back({0, EntryForm::AllLanguages, true});
    forms.push_back({0, EntryForm::AllLanguages, false});
    for (const Form& form : forms) {
        SCOPED_TRACE(testing::Message()
                     << "language " << form.lang << ", all five "
                     << (form.form == EntryForm::AllLanguages) << ", answers " << form.withAnswer);
        // The seed moves with the language, so each language alone gets tasks of its own, from
        // seed 40 upwards.
        const Written written = Export(40 + form.lang, 30, form.lang, form.form, form.withAnswer);
        const tiklar::TaskFileContents file = tiklar::ReadTaskEntries(written.bytes);
        ASSERT_EQ(file.fault, "") << "line " << file.faultLine;
        // Has to stop the test on a mismatch, since the loop below indexes file.entries by the
        // task's number.
        ASSERT_EQ(file.entries.size(), written.tasks.size());
        for (std::size_t n = 0; n < written.tasks.size(); ++n) {
            const tiklar::TaskState& s = written.tasks[n];
            const tiklar::ReadTaskEntry& entry = file.entries[n];
            EXPECT_EQ(entry.introText, s.introText);
            ASSERT_EQ(entry.listings.size(), form.form == EntryForm::AllLanguages ? 5u : 1u);
            for (const tiklar::ReadListing& listing : entry.listings) {
                // In the form with all languages the listing's position in the vector, taken from
                // the address difference, must equal its language index: the third listing must be
                // language 2.
                EXPECT_EQ(listing.language, form.form == EntryForm::AllLanguages
                                                ? static_cast<int>(&listing - &entry.listings[0])
                                                : form.lang);
                const auto column = static_cast<std::size_t>(listing.language);
                // Rows are numbered from 2, so a rowCount of 10 means nine rows, listing[2] to
                // listing[10], and the reader's row r is listing[r + 2]. A wrong count must stop
                // here, before r runs past the rows of the task.
                ASSERT_EQ(listing.rows.size(), s.rowCount[column] - 1u);
                for (std::size_t r = 0; r < listing.rows.size(); ++r)
                    EXPECT_EQ(listing.rows[r], s.listing[r + 2][column]) << "row " << r + 2;
            }
            EXPECT_EQ(entry.answer.has_value(), form.withAnswer);
            if (entry.answer) {
                // s.c is the value after the fragment has run; the start value stands only in the
                // listing.
                EXPECT_EQ(*entry.answer, s.c);
            }
        }
    }
}

// A bare LF, as an editor may leave, reads as CR LF does.
TEST(TaskEntryReading, TakesLinesEndedByLineFeedAlone) {
    Written written = Export(3, 4, 2, EntryForm::OneLanguage, true);
    std::string unix;
    // Dropping every CR turns each CR LF into a bare LF and leaves the other bytes as they were.
    for (char ch : written.bytes)
        if (ch != '\r')
            unix += ch;
    const tiklar::TaskFileContents file = tiklar::ReadTaskEntries(unix);
    ASSERT_EQ(file.fault, "");
    // The count is enough to show that the entries were still told apart at their empty lines.
    EXPECT_EQ(file.entries.size(), 4u);
}

// Changes only the first occurrence, so in a file of two entries the damage falls on the first
// one. Where from is not found the text comes back unchanged, and a case built on it then fails
// for want of a fault.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The number of the first line of bytes that starts with start.
std::size_t LineStarting(const std::string& bytes, const std::string& start) {
    std::size_t line = 1;
    // Each step lands just after the next line feed, so at stands at the start of a line and start
    // is compared only there. Past the line feed that ends the bytes, at equals the size and the
    // loop ends.
    for (std::size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1, ++line)
        if (bytes.compare(at, start.size(), start) == 0)
            return line;
    // Lines count from 1, so 0 can only mean that no line starts that way.
    return 0;
}

// These are searched for in exported bytes, so they are encoded the same way; the UTF-8 literals
// themselves would not match.
const std::string kHeader = tiklar::ToWindows1251Bytes("      Язык Pascal:");
const std::string kFooter = tiklar::ToWindows1251Bytes("(Задание создано");
const std::string kAnswer = tiklar::ToWindows1251Bytes("Ответ:");

TEST(TaskEntryReading, RefusesWhatIsNotATasksFileNamingTheLine) {
    const std::string sound = Export(11, 2, 0, EntryForm::OneLanguage, true).bytes;
    const std::size_t footer = LineStarting(sound, kFooter);
    // Taking off nine bytes ends the text inside a line, so the line at fault is one more than the
    // number of line feeds left.
    const std::string cut = sound.substr(0, sound.size() - 9);
    const struct {
        const char* name;
        // Must be a std::string with its length given where needed, since two of the cases contain
        // zero bytes, at which a C string would end.
        std::string bytes;
        // The line the reader must name, or 0 where the file as a whole is at fault. Inserted
        // lines count too: the second language adds two lines before the footer, so its fault is
        // expected at footer + 2, where the footer now stands.
        std::size_t line;
        // Only a part of the message, looked for anywhere in the fault.
        const char* reason;
    } cases[] = {
        {"empty", "", 0, "в файле нет ни одного задания"},
        {"only empty lines", "\r\n\r\n", 0, "в файле нет ни одного задания"},
        {"a zero byte", Replaced(sound, kFooter, std::string("(\0", 2) + kFooter), footer,
         "байт 0x00"},
        {"UTF-16", "\xFF\xFE" + std::string("N\0", 2), 1,
         "не в кодировке Windows-1251, а в UTF-16"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + sound, 1, "а в UTF-8"},
        {"UTF-8", tiklar::FromWindows1251Bytes(sound), 1, "а в UTF-8"},
        {"cut within a line", cut,
         static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n')) + 1,
         "строка обрывается"},
        {"cut after a listing row", sound.substr(0, sound.find(kFooter)), footer - 1,
         "файл обрывается посреди задания, которое начинается в строке 1"},
        {"no prompt", Replaced(sound, tiklar::ToWindows1251Bytes("Запишите"), "Напишите"), 2,
         "ожидалась строка «Запишите значение"},
        {"no header", Replaced(sound, kHeader, "      Pascal:"), 3, "ожидался заголовок программы"},
        {"unknown language",
         Replaced(sound, kHeader, tiklar::ToWindows1251Bytes("      Язык Java:")), 3,
         "ожидался заголовок программы"},
        {"a line without indent after the rows", Replaced(sound, kFooter, "x\r\n" + kFooter),
         footer, "ожидалась строка программы с отступом"},
        {"no rows under the header",
         sound.substr(0, sound.find(kHeader) + kHeader.size() + 2) +
             sound.substr(sound.find(kFooter)),
         3, "под заголовком 0 строк"},
        {"two languages",
         Replaced(sound, kFooter,
                  tiklar::ToWindows1251Bytes("      Язык Алгоритмический:\r\n   c := 1\r\n") +
                      kFooter),
         footer + 2, "на 2 языках"},
        {"a language out of order",
         Replaced(sound, kFooter,
                  tiklar::ToWindows1251Bytes("      Язык C++:\r\n   c++;\r\n") + kFooter),
         footer, "должны идти по порядку"},
        {"answer not a number", Replaced(sound, kAnswer + " ", kAnswer + " x"), footer + 1,
         "после «Ответ:» должно стоять целое число"},
        {"no empty line after the entry", Replaced(sound, "\r\n\r\n", "\r\nлишнее\r\n"), footer + 2,
         "ожидалась пустая строка"},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        const tiklar::TaskFileContents file = tiklar::ReadTaskEntries(fault.bytes);
        EXPECT_NE(file.fault.find(fault.reason), std::string::npos) << file.fault;
        EXPECT_EQ(file.faultLine, fault.line) << file.fault;
        // A fault leaves no partial result: the cut within a line spoils only the second entry,
        // yet the first is not handed out either.
        EXPECT_TRUE(file.entries.empty());
    }
}

} // namespace

// A run of many entries takes the pieces it encoded before wherever a text opens
// as the last one did: the bytes stay those of each entry on its own, whatever
// follows whatever, in both forms, with and without answers, and for texts
// whose openings grow, shrink, lose their digits or hold characters the code
// page lacks or leaves out.
TEST(TaskEntryText, EntriesOfARunAreTheBytesOfEachEntryAlone) {
    for (const EntryForm form : {EntryForm::OneLanguage, EntryForm::AllLanguages}) {
        for (const bool withAnswer : {false, true}) {
            std::vector<tiklar::TaskState> tasks = Export(7, 300, 4, form, withAnswer).tasks;
            // Copied from one task, so that among the odd entries only the intro and the prompt
            // differ and any difference in bytes comes from these openings.
            tiklar::TaskState odd = tasks.front();
            // The order matters, because each text is encoded after the one before it: "Дан"
            // shortens "Дан 1", "Дан массив 2" lengthens it again, and the empty text leaves
            // nothing in common with its neighbours.
            for (const char* intro : {"Дан 1", "Дан", "Дан массив 2", "", "12", "Дан\u200b 3 ☺",
                                      "Дан массив 2", "Да"}) {
                odd.introText = intro;
                odd.prompt = intro;
                tasks.push_back(odd);
            }
            tiklar::ByteBuffer run;
            // Lives through the whole run, since it carries the encoded pieces from one entry to
            // the next; each form and answer setting starts with a new one.
            tiklar::TaskEntryPieces pieces;
            std::string alone;
            for (const tiklar::TaskState& s : tasks) {
                tiklar::AppendTaskEntry(run, s, form, withAnswer, pieces);
                alone += tiklar::ComposeTaskEntry(s, form, withAnswer);
            }
            // Compared as a plain condition, so that a failure does not print the text of over
            // three hundred entries.
            EXPECT_TRUE(run.View() == alone) << static_cast<int>(form) << withAnswer;
        }
    }
}
