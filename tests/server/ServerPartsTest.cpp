#include <gtest/gtest.h>

#include <string>

#include "ClassLimits.h"
#include "ClassOptions.h"
#include "ClassServerHarness.h"
#include "InputText.h"

namespace {

using tiklar::testing::TemporaryFolder;

TEST(ServerInput, Utf8IsValidOnlyWhenEveryByteBelongsToAWholeCharacter) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"Иванова 9А", true},    {"", true},
        {"\xD0", false},         {"\xC0\xAF", false},         // cut short; overlong '/'
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, // a surrogate; past U+10FFFF
        {"\xEF\xBF\xBD", true},                               // U+FFFD itself is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiklar::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(ServerInput, FieldsAreTrimmedAndCheckedByCharacters) {
    // A row expects either a cleaned value or an error, not both. The error is only a fragment of
    // the message, so the rest of the wording can change without touching the table.
    const struct {
        std::string typed;
        std::string value;
        std::string error;
    } cases[] = {
        {"  Иванова\u00A0", "Иванова", ""},
        {"Жжжжжжжжжж", "Жжжжжжжжжж", ""}, // ten characters, twenty bytes
        {"Жжжжжжжжжжж", "", "не длиннее 10"},
        {" \t ", "", "не заполнено"},
        {"Ив\nанова", "", "недопустимые"},
        {"Ив\u202Eанова", "", "недопустимые"}, // turns the text around
    };
    for (const auto& c : cases) {
        // The limit of 10 counts characters: "Иванова" is 7 characters but 14 bytes in UTF-8, so a
        // count of bytes would already refuse the first row.
        const tiklar::FieldText field = tiklar::CheckField(c.typed, "Фамилия", 10);
        EXPECT_EQ(field.value, c.value) << c.typed;
        EXPECT_NE(field.error.find(c.error), std::string::npos) << c.typed << ": " << field.error;
        // The search above passes trivially for rows that expect no error, because an empty string
        // is found at position 0 of any text. This comparison is what fails when a good value is
        // refused.
        EXPECT_EQ(field.error.empty(), c.error.empty()) << c.typed;
    }
}

// A limit a page names is filled in; a name the server does not know is the
// page's fault and is caught when the pages are first served.
TEST(ServerLimits, PagesAreFilledFromTheLimitsAndSizesReadAsWords) {
    // The expected text is built from the constants, so changing a limit does not break the test.
    // The single brace at the end must come through untouched, since only a double one opens a
    // name.
    EXPECT_EQ(tiklar::FillLimits("max=\"{{maxTaskCount}}\" до {{maxTimeLimitMinutes}} {"),
              "max=\"" + std::to_string(tiklar::kMaxTaskCount) + "\" до " +
                  std::to_string(tiklar::kMaxTimeLimitMinutes) + " {");
    EXPECT_THROW(tiklar::FillLimits("{{maxWhatever}}"), std::logic_error);
    // A name whose closing braces are absent is refused like an unknown one, instead of being
    // served to the page as it stands.
    EXPECT_THROW(tiklar::FillLimits("{{maxTaskCount"), std::logic_error);
    EXPECT_EQ(tiklar::SizeText(16 * 1024), "16 КБ");
    // 1500 is not a whole multiple of 1024, so it stays in bytes rather than being rounded to a
    // kilobyte figure.
    EXPECT_EQ(tiklar::SizeText(1500), "1500 байт");
}

// The command line's --database wins over the environment's database; a
// folder beside the environment's database is refused rather than chosen
// without a word.
TEST(ServerOptions, DatabaseFromTheEnvironmentIsUsedOrRefusedNeverPassedOver) {
    const std::string url = "postgresql://tiklar@localhost/tiklar";
    const struct {
        std::vector<std::string> arguments;
        std::string database;
        std::string error;
    } cases[] = {
        {{}, url, ""},
        {{"--database", "postgresql://other@localhost/db"}, "postgresql://other@localhost/db", ""},
        {{"--data", "/var/lib/tiklar-class"}, "", "Задана переменная TIKLAR_CLASS_DATABASE"},
        {{"--set-password", "--data", "d"}, "", "укажите что-то одно"},
    };
    for (const auto& c : cases) {
        // Every row has the environment's database set, so the row without arguments shows it
        // being used, and the others show what an argument does against it.
        const tiklar::ParsedClassOptions parsed = tiklar::ParseClassOptions(c.arguments, url);
        if (c.error.empty()) {
            EXPECT_EQ(parsed.error, "") << c.database;
            // The chosen database is compared only when parsing is expected to succeed; for
            // refused rows the message alone is checked.
            EXPECT_EQ(parsed.options.database, c.database);
        } else {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        }
    }
}

} // namespace
