/*
 * Checks the parts of the class server that can be tested without starting it: text input, limits,
 * client addresses, browser names, start options and SQLite storage. Most tests walk a table of
 * cases and print the failing input, so one bad row does not hide the rest. The storage tests work
 * on a database file in a temporary folder of their own. Two of them also open that file with
 * plain sqlite3 calls, to read its schema number or to write a state the storage class must then
 * upgrade or refuse.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "BrowserName.h"
#include "ClassLimits.h"
#include "ClassOptions.h"
#include "ClassServerHarness.h"
#include "ClientAddress.h"
#include "InputText.h"
#include "LimitAddress.h"
#include "SqliteDatabase.h"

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

// Reads the schema number through a connection of its own, so the result is what the file holds
// and not what a storage object believes. SQLite gives 0 for a file whose number was never set.
// The statement is finalized before closing because sqlite3_close refuses to close a connection
// that still has one.
int UserVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

// The schema is numbered; a file from a newer program is left alone.
TEST(ServerStorage, SchemaIsNumberedAndANewerOneIsRefused) {
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/class.sqlite3";
    {
        // The inner scope destroys the storage before the file is looked at and opened again.
        tiklar::SqliteStorage storage(path);
        storage.SetPasswordHash("hash");
    }
    // This number follows the current schema: a new schema version changes it here and in the
    // upgrade test below.
    EXPECT_EQ(UserVersion(path), 4);
    {
        tiklar::SqliteStorage again(path);
        // Opening a file that is already up to date must keep its data, not create the tables
        // afresh.
        EXPECT_EQ(again.PasswordHash(), "hash");
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Any number above the current schema's would do; it has to stay above it as the schema grows,
    // or the refusal below is no longer tested.
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The object needs a name: as a statement, SqliteStorage(path) would declare a variable called
    // path instead of opening the file.
    EXPECT_THROW(tiklar::SqliteStorage newer(path), tiklar::StorageError);
}

// X-Forwarded-For counts only from a trusted proxy, read from its end: what
// the client wrote into it itself comes before the proxy's own entry.
TEST(ServerInput, ClientAddressBelievesOnlyTrustedProxies) {
    const auto address = [](const char* text) { return boost::asio::ip::make_address(text); };
    const tiklar::TrustedProxies proxies = {address("10.0.0.1"), address("10.0.0.2")};
    const struct {
        const char* peer;
        std::vector<std::string> headers;
        const char* client;
    } cases[] = {
        {"192.168.1.5", {}, "192.168.1.5"},
        {"192.168.1.5", {"1.2.3.4"}, "192.168.1.5"}, // not from a proxy: ignored
        {"10.0.0.1", {}, "10.0.0.1"},
        {"10.0.0.1", {"192.168.1.7"}, "192.168.1.7"},
        {"10.0.0.1", {"6.6.6.6, 192.168.1.7"}, "192.168.1.7"},   // the client's own guess first
        {"10.0.0.1", {"192.168.1.8, 10.0.0.2"}, "192.168.1.8"},  // through both proxies
        {"10.0.0.1", {"6.6.6.6", "192.168.1.9"}, "192.168.1.9"}, // two headers, one list
        {"10.0.0.1", {"not an address"}, "10.0.0.1"},
        {"10.0.0.1", {" 2001:db8::7 "}, "2001:db8::7"},
    };
    for (const auto& c : cases) {
        tiklar::HttpRequest request;
        // Each header is added as a separate field, in order, so the row with two headers really
        // sends two of them.
        for (const std::string& header : c.headers)
            request.insert("X-Forwarded-For", header);
        EXPECT_EQ(tiklar::ClientAddress(request, address(c.peer), proxies), c.client) << c.peer;
    }
}

// One constant serves all three queries, so they ask for the very same statement. The ordering
// fixes which row comes first, which the checks on 2 and 1 rely on.
constexpr char kEveryNumber[] = "SELECT x FROM numbers ORDER BY x";

// A statement still reading its rows cannot be taken again: the second use
// would start it over under the first one's feet.
TEST(ServerStorage, AStatementInUseIsNotTakenTwice) {
    TemporaryFolder folder;
    tiklar::SqliteDatabase db(folder.Path() + "/numbers.sqlite3");
    db.ExecuteSchema("CREATE TABLE numbers (x INTEGER); INSERT INTO numbers VALUES (1), (2);");
    {
        tiklar::SqlQuery outer = db.Query(kEveryNumber);
        ASSERT_TRUE(outer.Step());
        EXPECT_THROW(db.Query(kEveryNumber), std::logic_error);
        // The refused call must leave the outer query where it was: its next row is 2, while a
        // restarted statement would give 1 again.
        ASSERT_TRUE(outer.Step());
        EXPECT_EQ(outer.Int(0), 2);
    }
    // The outer query's scope has ended, so the statement may be taken again, and it starts from
    // the first row rather than after the last one read.
    tiklar::SqlQuery again = db.Query(kEveryNumber);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1);
}

// A folder of the first schema, whose two students only look alike, opens
// with both kept; the first is found under either spelling of the name.
TEST(ServerStorage, FirstSchemaIsBroughtUpToDateWithItsStudentsKept) {
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/class.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The old tables are spelled out by hand and must stay as they are when the schema changes,
    // since they stand for files already written. The two students differ by one letter, a Latin
    // "a" in the second name, which is why the UNIQUE constraint accepts both rows.
    ASSERT_EQ(sqlite3_exec(db, R"(
        CREATE TABLE teacher (id INTEGER PRIMARY KEY, password_hash TEXT NOT NULL);
        CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, last_seen INTEGER NOT NULL);
        CREATE TABLE login_failures (address TEXT NOT NULL, time INTEGER NOT NULL);
        CREATE TABLE works (id INTEGER PRIMARY KEY, title TEXT NOT NULL, code TEXT NOT NULL UNIQUE,
          mode TEXT NOT NULL, task_count INTEGER NOT NULL, lang INTEGER NOT NULL,
          time_limit INTEGER, closed INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
        CREATE TABLE attempts (id INTEGER PRIMARY KEY, work_id INTEGER NOT NULL,
          token_hash TEXT NOT NULL UNIQUE, surname TEXT NOT NULL, name TEXT NOT NULL,
          class TEXT NOT NULL, lang INTEGER NOT NULL, seed TEXT NOT NULL,
          started INTEGER NOT NULL, finished INTEGER, UNIQUE (work_id, surname, name, class));
        CREATE TABLE tasks (attempt_id INTEGER NOT NULL, number INTEGER NOT NULL,
          text TEXT NOT NULL, listing_rows INTEGER NOT NULL, expected TEXT NOT NULL,
          explanation TEXT NOT NULL, PRIMARY KEY (attempt_id, number));
        CREATE TABLE answers (attempt_id INTEGER NOT NULL, number INTEGER NOT NULL,
          answer TEXT NOT NULL, is_right INTEGER NOT NULL, time INTEGER NOT NULL,
          PRIMARY KEY (attempt_id, number));
        CREATE TABLE join_requests (id INTEGER PRIMARY KEY, attempt_id INTEGER NOT NULL,
          token_hash TEXT NOT NULL UNIQUE, time INTEGER NOT NULL,
          state TEXT NOT NULL DEFAULT 'waiting');
        INSERT INTO works VALUES (1, 'Массивы', 'K7M2QX', 'training', 3, 0, NULL, 0, 100);
        INSERT INTO attempts VALUES (1, 1, 'a', 'Иванова', 'Мария', '9А', 0, '1', 100, NULL);
        INSERT INTO attempts VALUES (2, 1, 'b', 'Иванова', 'Мaрия', '9А', 0, '2', 101, NULL);
        PRAGMA user_version = 1;)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Opening the file is what upgrades it, from number 1 to the current one.
    tiklar::SqliteStorage storage(path);
    EXPECT_EQ(UserVersion(path), 4);
    EXPECT_EQ(storage.FindWork(1).value().students, 2);
    // The second spelling is exactly what the other student's row holds, yet the lookup must still
    // give attempt 1. The capitals show that letter case does not matter either.
    for (const char* name : {"Мария", "Мaрия", "МАРИЯ"}) {
        const std::optional<tiklar::Attempt> found =
            storage.FindAttemptOf(1, {"Иванова", name, "9А"});
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->id, 1) << name;
    }
}

// What the teacher reads beside a request to continue: the browser and the
// system, never the header's own text.
TEST(ServerInput, BrowserNamesComeFromAFixedList) {
    // The order in which names are looked for matters, because these headers contain each other's
    // words: the Edge row also says Chrome and Safari, the Android row says Linux, and the iPhone
    // row says Mac OS X. A header that matches nothing gives an empty name.
    const struct {
        const char* userAgent;
        const char* name;
    } cases[] = {
        {"Mozilla/5.0 (Linux; Android 13; SM-A525F) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/120.0.0.0 Mobile Safari/537.36",
         "Chrome, Android"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
         "like Gecko) Version/17.1 Mobile/15E148 Safari/604.1",
         "Safari, iOS"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0",
         "Edge, Windows"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/118.0.0.0 YaBrowser/23.11.0.0 Safari/537.36",
         "Яндекс Браузер, Windows"},
        {"Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0",
         "Firefox, Linux"},
        {"<script>alert(1)</script>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiklar::BrowserName(c.userAgent), c.name) << c.userAgent;
}

// One machine of IPv6 may hold a whole /64: the limits count the network.
TEST(ServerInput, LimitsCountAnIpv6NetworkAsOneAddress) {
    const tiklar::HttpRequest request;
    // A /64 covers the first four groups, so 2001:db8:1:2 and 2001:db8:1:3 are counted apart. An
    // IPv4 address written in IPv6 form is counted as plain IPv4; cut to its /64 it would become
    // ::/64, and all such clients would share one count.
    const struct {
        std::string peer;
        const char* counted;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5"},
        {"::ffff:192.168.1.5", "192.168.1.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
    };
    for (const auto& c : cases) {
        const tiklar::ApiCall call{request, c.peer, {}, {}, {}, {}, {}};
        EXPECT_EQ(tiklar::LimitAddress(call), c.counted) << c.peer;
    }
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
