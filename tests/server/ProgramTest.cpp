#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "ApiFields.h"
#include "ClassServerHarness.h"

namespace {

using tiklar::testing::StorageArguments;
using tiklar::testing::StoragePlace;
using tiklar::testing::TemporaryFolder;
using tiklar::testing::TestBrowser;
using tiklar::testing::TestPostgres;
using tcp = boost::asio::ip::tcp;

// Port 0: the program takes one that nothing holds and says which.
std::vector<std::string> ServeArguments(const std::string& data) {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1", "--port", "0", "--threads", "3"};
    for (const std::string& argument : StorageArguments(data))
        arguments.push_back(argument);
    return arguments;
}

// The real tiklar-class, its output in files of the folder.
class Program {
public:
    // password goes into TIKLAR_CLASS_PASSWORD, input to the standard input.
    Program(const TemporaryFolder& folder, std::vector<std::string> arguments,
            const std::string& password = "", const std::string& input = "")
        : out_(folder.Path() + "/out.txt"), err_(folder.Path() + "/err.txt") {
        const std::string in = folder.Path() + "/in.txt";
        std::ofstream(in) << input;
        arguments.insert(arguments.begin(), TIKLAR_CLASS_PROGRAM);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            ::dup2(::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            ::dup2(::open(in.c_str(), O_RDONLY), STDIN_FILENO);
            if (password.empty())
                ::unsetenv("TIKLAR_CLASS_PASSWORD");
            else
                ::setenv("TIKLAR_CLASS_PASSWORD", password.c_str(), 1);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0)
            Kill(SIGKILL);
    }

    // The exit code, or 128 + the signal.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Kill(int signal) {
        ::kill(pid_, signal);
        return Wait();
    }

    // True once it answers on the port.
    static bool Answers(unsigned short port) {
        for (int tries = 0; tries < 200; ++tries) {
            boost::asio::io_context io;
            tcp::socket socket(io);
            boost::system::error_code error;
            socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
            if (!error)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The port it listens on, started with --port 0: from its start message.
    unsigned short Port() const {
        const std::string prefix = "http://127.0.0.1:";
        for (int tries = 0; tries < 600; ++tries) {
            const std::string out = Out();
            const std::size_t at = out.find(prefix);
            if (at != std::string::npos && out.find('/', at + prefix.size()) != std::string::npos)
                return static_cast<unsigned short>(std::stoi(out.substr(at + prefix.size())));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    std::string Out() const { return Read(out_); }
    std::string Err() const { return Read(err_); }
    // The command line as the list of processes shows it.
    std::string CommandLine() const { return Read("/proc/" + std::to_string(pid_) + "/cmdline"); }

private:
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
};

TEST(ClassProgram, WrongStartsEndWithCodeTwoAndARussianMessage) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--port", "80000"}, "от 0 до 65535"},
        {{"--listen", "школа"}, "Адрес после --listen"},
        {{"--data"}, "нужно значение"},
        {{"--verbose"}, "Неизвестный параметр «--verbose»"},
        {{}, "пароль учителя ещё не задан"},
        {{"--database", "mysql://школа/класс"}, "После --database нужен адрес базы PostgreSQL"},
        // Nothing listens on port 1 of the loopback.
        {{"--database", "postgresql://tiklar@127.0.0.1:1/class"},
         "не удалось подключиться к базе данных postgresql://tiklar@127.0.0.1:1/class"},
        {{"--database", "postgresql://tiklar:тайна@127.0.0.1:1/class"}, "tiklar@127.0.0.1:1"},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        std::vector<std::string> arguments = c.arguments;
        if (arguments.empty())
            arguments = StorageArguments(folder.Path() + "/data");
        Program program(folder, arguments);
        EXPECT_EQ(program.Wait(), 2);
        EXPECT_NE(program.Err().find(c.message), std::string::npos) << program.Err();
    }
    TemporaryFolder folder;
    Program help(folder, {"--help"});
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_NE(help.Out().find("Использование: tiklar-class"), std::string::npos);
}

// No password of the database's URL is ever printed: not in the start
// line, not in an error, not with a misspelt scheme, not in the list of
// processes; each database error is said in Russian, the library's words after
// «Подробности:».
TEST(ClassProgram, NoDatabasePasswordIsPrinted) {
    const std::string secret = "Тайна-42";
    const std::string encoded = "%D0%A2%D0%B0%D0%B9%D0%BD%D0%B0-42"; // the same, as %XX
    const struct {
        const char* what;
        std::string url;
        const char* said; // part of the Russian message
    } cases[] = {
        {"user-info of an unreachable server",
         "postgresql://tiklar:" + secret + "@127.0.0.1:1/class", "сервер базы не отвечает"},
        {"the same, encoded", "postgresql://tiklar:" + encoded + "@127.0.0.1:1/class",
         "сервер базы не отвечает"},
        {"a password= setting", "postgresql://tiklar@127.0.0.1:1/class?password=" + secret,
         "сервер базы не отвечает"},
        {"a password= setting beside a wrong one",
         "postgresql://tiklar@127.0.0.1:1/class?sslmode=require&password=" + secret + "&colour=red",
         "адрес базы записан с ошибкой"},
        {"a misspelt scheme", "postgresq://tiklar:" + secret + "@127.0.0.1/class",
         "После --database нужен адрес"},
    };
    const auto expectNoSecret = [&](const std::string& text, const std::string& what) {
        EXPECT_EQ(text.find(secret), std::string::npos) << what << ": " << text;
        EXPECT_EQ(text.find(encoded), std::string::npos) << what << ": " << text;
    };
    for (const auto& c : cases)
        for (const char* mode : {"", "--migrate", "--check-database"}) {
            const std::string what = std::string(c.what) + ' ' + mode;
            TemporaryFolder folder;
            std::vector<std::string> arguments = {"--database", c.url};
            if (*mode)
                arguments.push_back(mode);
            Program program(folder, arguments, "пароль");
            EXPECT_EQ(program.Wait(), 2) << what;
            expectNoSecret(program.Out() + program.Err(), what);
            EXPECT_NE(program.Err().find(c.said), std::string::npos)
                << what << ": " << program.Err();
            if (std::string_view(c.said).starts_with("сервер") ||
                std::string_view(c.said).starts_with("адрес")) {
                EXPECT_NE(program.Err().find(".\nПодробности: "), std::string::npos)
                    << what << ": " << program.Err();
            }
        }
    {
        TemporaryFolder folder;
        ::setenv("TIKLAR_CLASS_DATABASE", cases[4].url.c_str(), 1);
        Program program(folder, {}, "пароль");
        ::unsetenv("TIKLAR_CLASS_DATABASE");
        EXPECT_EQ(program.Wait(), 2);
        expectNoSecret(program.Out() + program.Err(), "the environment");
    }

    TestPostgres* postgres = TestPostgres::Shared();
    if (!postgres)
        GTEST_SKIP() << TestPostgres::Missing();
    // The test's server lets its user in without a password, so any password
    // reaches a server that starts and prints its start line.
    for (const bool inUserInfo : {true, false}) {
        std::string url = postgres->NewDatabase();
        if (inUserInfo)
            url.replace(url.find("tiklar@"), 7, "tiklar:" + secret + "@");
        else
            url += "?password=" + encoded;
        TemporaryFolder folder;
        Program server(folder, {"--listen", "127.0.0.1", "--port", "0", "--database", url},
                       "пароль");
        const unsigned short port = server.Port();
        ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
        EXPECT_NE(server.Out().find("Данные хранятся в базе данных postgresql://tiklar@"),
                  std::string::npos)
            << server.Out();
        expectNoSecret(server.Out() + server.Err(), "the start line");
        expectNoSecret(server.CommandLine(), "the list of processes");
        EXPECT_NE(server.CommandLine().find("postgresql://tiklar"), std::string::npos);
    }
}

// The database's password from a file only its owner may read.
TEST(ClassProgram, TheDatabasePasswordComesFromAFileOfItsOwner) {
    TestPostgres* postgres = TestPostgres::Shared();
    if (!postgres)
        GTEST_SKIP() << TestPostgres::Missing();
    TemporaryFolder folder;
    const std::string file = folder.Path() + "/db-password";
    std::ofstream(file) << "пароль-базы\nвторая строка\n";
    const std::vector<std::string> arguments = {"--listen",
                                                "127.0.0.1",
                                                "--port",
                                                "0",
                                                "--database",
                                                postgres->NewDatabase(),
                                                "--database-password-file",
                                                file};
    ::chmod(file.c_str(), 0644);
    {
        Program open(folder, arguments, "пароль");
        EXPECT_EQ(open.Wait(), 2);
        EXPECT_NE(open.Err().find("chmod 600"), std::string::npos) << open.Err();
    }
    ::chmod(file.c_str(), 0600);
    Program server(folder, arguments, "пароль");
    const unsigned short port = server.Port();
    ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
    EXPECT_EQ((server.Out() + server.Err()).find("пароль-базы"), std::string::npos);

    Program withoutDatabase(folder, {"--database-password-file", file}, "пароль");
    EXPECT_EQ(withoutDatabase.Wait(), 2);
    EXPECT_NE(withoutDatabase.Err().find("--database-password-file"), std::string::npos);
}

// Servers started at once on a new database store the teacher's password
// once, and each lets the teacher in with it.
TEST(ClassProgram, ServersStartedAtOnceStoreOnePasswordHash) {
    TestPostgres* postgres = TestPostgres::Shared();
    if (!postgres)
        GTEST_SKIP() << TestPostgres::Missing();
    const std::string url = postgres->NewDatabase();
    TemporaryFolder folders[3];
    std::vector<std::unique_ptr<Program>> servers;
    for (TemporaryFolder& folder : folders)
        servers.push_back(std::make_unique<Program>(
            folder,
            std::vector<std::string>{"--listen", "127.0.0.1", "--port", "0", "--threads", "2",
                                     "--database", url},
            "общий пароль"));
    int stored = 0;
    for (const auto& server : servers) {
        const unsigned short port = server->Port();
        ASSERT_TRUE(port && Program::Answers(port)) << server->Err();
        TestBrowser teacher(port);
        EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "общий пароль"}}).status, 200);
        if (server->Out().find("Пароль учителя сохранён") != std::string::npos)
            ++stored;
    }
    EXPECT_EQ(stored, 1);
}

// A folder the server cannot write in is refused at the start, before any
// lesson relies on it. Root writes in a folder whatever its mode, so only
// the folder of a system that takes no files (/proc) is refused for root.
TEST(ClassProgram, DataFolderThatCannotBeWrittenIsRefusedAtStart) {
    TemporaryFolder folder;
    const std::string readOnly = folder.Path() + "/read-only";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0500), 0);
    const std::string file = folder.Path() + "/a-file";
    std::ofstream(file) << "не папка";
    // The folder and what the message says of it.
    std::vector<std::pair<std::string, std::string>> folders = {
        {"/proc/self", "в папку для данных /proc/self нельзя записать"},
        {file, "не удалось создать папку для данных " + file + " (" + file + " — это файл"},
        {file + "/inside", "не удалось создать папку для данных " + file + "/inside"},
        {"/proc/self/missing", "не удалось создать папку для данных /proc/self/missing"},
    };
    if (::geteuid() != 0) {
        folders.push_back({readOnly, "в папку для данных " + readOnly + " нельзя записать"});
        folders.push_back({readOnly + "/missing", "не удалось создать папку для данных"});
    }
    for (const auto& [data, said] : folders) {
        Program program(folder, {"--data", data}, "пароль");
        EXPECT_EQ(program.Wait(), 2) << data;
        EXPECT_NE(program.Err().find(said), std::string::npos) << program.Err();
    }
    ::chmod(readOnly.c_str(), 0700);
}

// The password typed twice replaces the stored one; the environment's
// password counts only while none is stored.
TEST(ClassProgram, SetPasswordStoresWhatWasTypedTwice) {
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/data";
    std::vector<std::string> setPassword = StorageArguments(data);
    setPassword.push_back("--set-password");
    Program mismatch(folder, setPassword, "", "один\nдругой\n");
    EXPECT_EQ(mismatch.Wait(), 2);
    EXPECT_NE(mismatch.Err().find("не совпадают"), std::string::npos) << mismatch.Err();
    Program set(folder, setPassword, "", "новый пароль\nновый пароль\n");
    EXPECT_EQ(set.Wait(), 0) << set.Err();
    EXPECT_EQ(set.Out(), "Пароль учителя сохранён.\n");

    TemporaryFolder output;
    Program server(output, ServeArguments(data), "из окружения");
    const unsigned short port = server.Port();
    ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
    TestBrowser teacher(port);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "из окружения"}}).status, 401);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "новый пароль"}}).status, 200);
    EXPECT_EQ(server.Out().find("из окружения"), std::string::npos);
    EXPECT_EQ(server.Err().find("из окружения"), std::string::npos);
}

// Every acknowledged answer is on disk: a kill -9 right after the last one
// loses none of them, and a stop by SIGTERM is clean.
TEST(ClassProgram, AcknowledgedAnswersSurviveAKill) {
    TemporaryFolder folder, againOutput;
    const std::string data = folder.Path() + "/данные";
    const std::vector<std::string> arguments = ServeArguments(data);
    std::vector<std::vector<std::string>> sent(3);
    {
        Program server(folder, arguments, "пароль");
        const unsigned short port = server.Port();
        ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
        EXPECT_NE(server.Out().find("http://127.0.0.1:" + std::to_string(port) + "/"),
                  std::string::npos);
        EXPECT_NE(server.Out().find(StoragePlace(data)), std::string::npos) << server.Out();
        TestBrowser teacher(port);
        ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
        const std::string code =
            teacher
                .Post("/api/teacher/works",
                      {{"title", "Т"}, {"taskCount", 10}, {"lang", 2}, {"mode", "test"}})
                .Json()["code"];
        for (std::size_t student = 0; student < sent.size(); ++student) {
            TestBrowser browser(port);
            ASSERT_EQ(browser
                          .Post("/api/join", {{"code", code},
                                              {"surname", "Ученик" + std::to_string(student)},
                                              {"name", "Имя"},
                                              {"class", "9"}})
                          .status,
                      200);
            for (int task = 1; task <= 10; ++task) {
                const std::string answer = std::to_string(int(student) * 100 - task);
                ASSERT_EQ(browser.Post("/api/answer", {{"task", task}, {"answer", answer}}).status,
                          200);
                sent[student].push_back(answer);
            }
        }
        EXPECT_EQ(server.Kill(SIGKILL), 128 + SIGKILL);
    }

    Program again(againOutput, arguments);
    const unsigned short port = again.Port();
    ASSERT_TRUE(port && Program::Answers(port)) << again.Err();
    TestBrowser teacher(port);
    ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    const nlohmann::json students = teacher.Get("/api/teacher/works/1").Json()["students"];
    ASSERT_EQ(students.size(), sent.size());
    for (std::size_t student = 0; student < sent.size(); ++student)
        for (std::size_t task = 0; task < 10; ++task) {
            const std::string answer = students[student]["answers"][task]["answer"];
            EXPECT_EQ(std::stoi(answer), std::stoi(sent[student][task]));
        }
    EXPECT_EQ(again.Kill(SIGTERM), 0);
    EXPECT_NE(again.Out().find("Сервер остановлен."), std::string::npos);
}

} // namespace

namespace {

using tiklar::testing::TestingOnPostgres;
using tiklar::testing::TestPostgres;
using tiklar::testing::TestReply;

void SetSqliteSchema(const std::string& path, const std::string& version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, ("PRAGMA user_version = " + version).c_str(), nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

void SetPostgresSchema(const std::string& url, const std::string& version) {
    PGconn* db = PQconnectdb(url.c_str());
    PGresult* result = PQexec(db, ("UPDATE schema_version SET version = " + version).c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
    PQclear(result);
    PQfinish(db);
}

// The teacher logs in and makes a work; its join code.
std::string MakeWork(TestBrowser& teacher, const nlohmann::json& work) {
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    const TestReply made = teacher.Post("/api/teacher/works", work);
    EXPECT_EQ(made.status, 201) << made.body;
    return made.Json().value("code", "");
}

// A student joins as the pages do.
TestReply Join(TestBrowser& student, const std::string& code, const std::string& surname) {
    return student.Post("/api/join",
                        {{"code", code}, {"surname", surname}, {"name", "Имя"}, {"class", "9"}});
}

// Students answering through whichever of the servers still answers: what the
// servers acknowledged, and what they refused with.
struct Acknowledged {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> answers; // by surname, by task
    std::vector<std::string> refusals;

    // Waits until the condition, checked under the lock, holds; false after
    // the deadline.
    template <typename Condition> bool WaitUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + kStudentDeadline;
        for (;;) {
            {
                const std::lock_guard lock(mutex);
                if (condition())
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Long enough for a sanitised build on a machine busy many times over.
    static constexpr std::chrono::seconds kStudentDeadline{40};
};

// Gives every task an answer, each through the next server that answers; a
// request to a dead one fails and counts as not acknowledged. After a refusal
// the student waits a moment before trying again, as a person would, so that
// the tries do not crowd out the servers they wait for.
void AnswerThrough(const std::vector<unsigned short>& ports, const std::string& code,
                   const std::string& surname, int tasks, Acknowledged& acknowledged) {
    std::vector<TestBrowser> browsers;
    for (const unsigned short port : ports)
        browsers.emplace_back(port);
    const auto deadline = std::chrono::steady_clock::now() + Acknowledged::kStudentDeadline;
    std::string last = "no server answered";
    // Keeps what a server answered instead (nothing when none answered);
    // true while there is time for another try.
    const auto refused = [&](const TestReply* reply) {
        if (reply) {
            last = reply->Error();
            const std::lock_guard lock(acknowledged.mutex);
            acknowledged.refusals.push_back(last);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(reply ? 10 : 1));
        return std::chrono::steady_clock::now() < deadline;
    };
    std::size_t at = 0;
    for (;; at = (at + 1) % browsers.size()) {
        std::optional<TestReply> reply;
        try {
            reply = Join(browsers[at], code, surname);
        } catch (const std::exception&) {
        }
        if (reply && reply->status == 200)
            break;
        if (!refused(reply ? &*reply : nullptr))
            return ADD_FAILURE() << surname << " was never let in: " << last;
    }
    for (TestBrowser& browser : browsers) {
        browser.cookies_ = browsers[at].cookies_;
        browser.csrf = browsers[at].csrf;
    }
    for (int task = 1; task <= tasks;) {
        at = (at + 1) % browsers.size();
        const std::string answer = std::to_string(task * 7);
        std::optional<TestReply> reply;
        try {
            reply = browsers[at].Post("/api/answer", {{"task", task}, {"answer", answer}});
        } catch (const std::exception&) {
        }
        if (reply && (reply->status == 200 || reply->status == 409)) {
            if (reply->status == 200) {
                const std::lock_guard lock(acknowledged.mutex);
                acknowledged.answers[surname].resize(static_cast<std::size_t>(tasks));
                acknowledged.answers[surname][static_cast<std::size_t>(task - 1)] = answer;
            }
            ++task;
        } else if (!refused(reply ? &*reply : nullptr)) {
            return ADD_FAILURE() << surname << ": no server took the answer to task " << task
                                 << ": " << last;
        }
    }
}

// Every answer a server acknowledged is in the table that the other gives.
void ExpectAllStored(TestBrowser& teacher, const Acknowledged& acknowledged) {
    const nlohmann::json students = teacher.Get("/api/teacher/works/1").Json()["students"];
    std::map<std::string, nlohmann::json> bySurname;
    for (const nlohmann::json& student : students)
        bySurname[student["surname"]] = student["answers"];
    ASSERT_EQ(bySurname.size(), acknowledged.answers.size());
    int checked = 0;
    for (const auto& [surname, answers] : acknowledged.answers)
        for (std::size_t task = 0; task < answers.size(); ++task)
            if (!answers[task].empty()) {
                const nlohmann::json& stored = bySurname[surname][task]["answer"];
                ASSERT_TRUE(stored.is_string()) << surname << " " << task + 1;
                EXPECT_EQ(std::stoi(stored.get<std::string>()), std::stoi(answers[task]));
                ++checked;
            }
    EXPECT_GT(checked, 0);
}

// Two servers on one database; one is killed while the students answer, and
// they go on through the other: nothing either acknowledged is lost.
TEST(ClassProgram, KillingOneOfTwoServersLosesNoAcknowledgedAnswer) {
    TemporaryFolder data, firstOutput, secondOutput;
    Program first(firstOutput, ServeArguments(data.Path()), "пароль");
    const unsigned short firstPort = first.Port();
    ASSERT_TRUE(firstPort && Program::Answers(firstPort)) << first.Err();
    Program second(secondOutput, ServeArguments(data.Path()));
    const unsigned short ports[] = {firstPort, second.Port()};
    ASSERT_TRUE(ports[1] && Program::Answers(ports[1])) << second.Err();
    TestBrowser teacher(ports[1]);
    const std::string code =
        MakeWork(teacher, {{"title", "Т"}, {"taskCount", 30}, {"lang", 2}, {"mode", "test"}});

    Acknowledged acknowledged;
    std::vector<std::thread> students;
    for (int student = 0; student < 6; ++student)
        students.emplace_back([&, student] {
            AnswerThrough({ports[0], ports[1]}, code, "Ученик" + std::to_string(student), 30,
                          acknowledged);
        });
    // The kill comes once every student is in: a join that one server made but
    // could no longer acknowledge would leave a second attempt of that student.
    EXPECT_TRUE(acknowledged.WaitUntil([&] { return acknowledged.answers.size() == 6; }))
        << "not every student had an answer acknowledged before the kill";
    EXPECT_EQ(first.Kill(SIGKILL), 128 + SIGKILL);
    for (std::thread& student : students)
        student.join();
    ExpectAllStored(teacher, acknowledged);
}

// A stop (SIGTERM, as systemctl sends it) while students answer as fast as
// they can: what is being answered is answered before the server ends, so the
// answers stored are exactly those the students were told of.
TEST(ClassProgram, AStopAnswersWhatItStores) {
    TemporaryFolder data, output, againOutput;
    const std::vector<std::string> arguments = ServeArguments(data.Path());
    Acknowledged acknowledged;
    {
        Program server(output, arguments, "пароль");
        const unsigned short port = server.Port();
        ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
        TestBrowser teacher(port);
        const std::string code =
            MakeWork(teacher, {{"title", "Т"}, {"taskCount", 30}, {"lang", 2}, {"mode", "test"}});
        constexpr int kStudents = 8;
        std::vector<std::thread> students;
        for (int student = 0; student < kStudents; ++student)
            students.emplace_back([&, student] {
                const std::string surname = "Ученик" + std::to_string(student);
                TestBrowser browser(port);
                if (Join(browser, code, surname).status != 200)
                    return;
                // Until the server stops: a refused connection or a cut one.
                for (int task = 1; task <= 30; ++task) {
                    const std::string answer = std::to_string(task * 7);
                    try {
                        if (browser.Post("/api/answer", {{"task", task}, {"answer", answer}})
                                .status != 200)
                            return;
                    } catch (const std::exception&) {
                        return;
                    }
                    const std::lock_guard lock(acknowledged.mutex);
                    acknowledged.answers[surname].resize(30);
                    acknowledged.answers[surname][static_cast<std::size_t>(task - 1)] = answer;
                }
            });
        EXPECT_TRUE(acknowledged.WaitUntil([&] {
            return acknowledged.answers.size() == std::size_t{kStudents};
        })) << "not every student had an answer acknowledged before the stop";
        EXPECT_EQ(server.Kill(SIGTERM), 0);
        for (std::thread& student : students)
            student.join();
    }
    Program again(againOutput, arguments);
    const unsigned short port = again.Port();
    ASSERT_TRUE(port && Program::Answers(port)) << again.Err();
    TestBrowser teacher(port);
    ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    ExpectAllStored(teacher, acknowledged);
    // And nothing more: no answer stored that its student was not told of.
    const nlohmann::json students = teacher.Get("/api/teacher/works/1").Json()["students"];
    for (const nlohmann::json& student : students) {
        const std::vector<std::string>& told = acknowledged.answers[student["surname"]];
        for (std::size_t task = 0; task < student["answers"].size(); ++task)
            EXPECT_EQ(student["answers"][task]["answer"].is_string(),
                      task < told.size() && !told[task].empty())
                << student["surname"] << ", task " << task + 1;
    }
}

// The database goes away under the students' answers and comes back: while
// it is away they are told so in Russian, then it goes on, and nothing that
// was acknowledged is lost.
TEST(ClassProgram, DatabaseAwayIsToldThenServiceResumes) {
    if (!TestingOnPostgres())
        GTEST_SKIP() << "only a database server can go away and come back";
    TemporaryFolder data, output;
    Program server(output, ServeArguments(data.Path()), "пароль");
    const unsigned short port = server.Port();
    ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
    TestBrowser teacher(port);
    const std::string code =
        MakeWork(teacher, {{"title", "Т"}, {"taskCount", 30}, {"lang", 2}, {"mode", "test"}});
    TestBrowser student(port);
    ASSERT_EQ(Join(student, code, "Первая").status, 200);
    ASSERT_EQ(student.Post("/api/answer", {{"task", 1}, {"answer", "1"}}).status, 200);

    TestPostgres::Shared()->Stop();
    const TestReply away = student.Post("/api/answer", {{"task", 2}, {"answer", "2"}});
    EXPECT_EQ(away.status, 503);
    EXPECT_NE(away.Error().find("Сервер не смог прочитать или записать данные"), std::string::npos)
        << away.body;
    Acknowledged acknowledged;
    std::thread answering([&] { AnswerThrough({port}, code, "Вторая", 30, acknowledged); });
    // The database comes back once the second student has met it away.
    EXPECT_TRUE(acknowledged.WaitUntil([&] { return !acknowledged.refusals.empty(); }))
        << "the second student was never refused while the database was away";
    TestPostgres::Shared()->Start();
    answering.join();
    for (const std::string& refusal : acknowledged.refusals)
        EXPECT_NE(refusal.find("Попробуйте ещё раз"), std::string::npos) << refusal;

    EXPECT_EQ(student.Post("/api/answer", {{"task", 2}, {"answer", "2"}}).status, 200);
    ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    acknowledged.answers["Первая"] = {"1", "2"};
    acknowledged.answers["Первая"].resize(30);
    ExpectAllStored(teacher, acknowledged);
}

// Data of a newer program are left as they are: the server says so and does
// not start, and --check-database says the same.
TEST(ClassProgram, NewerDataAreLeftAlone) {
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/data";
    std::vector<std::string> check = StorageArguments(data);
    check.push_back("--check-database");
    {
        Program fresh(folder, check);
        EXPECT_EQ(fresh.Wait(), TestingOnPostgres() ? 1 : 0) << fresh.Err();
    }
    std::vector<std::string> migrate = StorageArguments(data);
    migrate.push_back("--migrate");
    Program migrated(folder, migrate);
    EXPECT_EQ(migrated.Wait(), 0) << migrated.Err();
    Program ready(folder, check);
    EXPECT_EQ(ready.Wait(), 0) << ready.Err();
    EXPECT_NE(ready.Out().find("Данные доступны"), std::string::npos) << ready.Out();

    const std::string newer = "99";
    if (TestingOnPostgres())
        SetPostgresSchema(StorageArguments(data)[1], newer);
    else
        SetSqliteSchema(data + "/class.sqlite3", newer);
    const std::vector<std::string> starts[] = {check, migrate, StorageArguments(data)};
    for (const std::vector<std::string>& arguments : starts) {
        Program refused(folder, arguments, "пароль");
        EXPECT_EQ(refused.Wait(), 2);
        EXPECT_NE(refused.Err().find("более новой версией программы (схема 99"), std::string::npos)
            << refused.Err();
    }
    Program again(folder, check);
    EXPECT_EQ(again.Wait(), 2) << "the schema's number is still the newer one";
}

// A school's SQLite data moved into PostgreSQL: the teacher's password, the
// works and the answers come along, a student's cookie goes on working, new
// rows get new ids; a second move into the filled database is refused.
TEST(ClassProgram, SchoolDataMoveIntoPostgresql) {
    if (!TestingOnPostgres())
        GTEST_SKIP() << "the data move into a PostgreSQL database";
    TemporaryFolder school, output, servedOutput;
    TestBrowser student(0);
    {
        Program server(output, {"--listen", "127.0.0.1", "--port", "0", "--data", school.Path()},
                       "пароль");
        const unsigned short port = server.Port();
        ASSERT_TRUE(port && Program::Answers(port)) << server.Err();
        student = TestBrowser(port);
        TestBrowser teacher(port);
        const std::string code = MakeWork(
            teacher, {{"title", "Школьная"}, {"taskCount", 3}, {"lang", 1}, {"mode", "training"}});
        ASSERT_EQ(Join(student, code, "Перенесённая").status, 200);
        ASSERT_EQ(student.Post("/api/answer", {{"task", 2}, {"answer", "-5"}}).status, 200);
        EXPECT_EQ(server.Kill(SIGTERM), 0);
    }
    std::vector<std::string> import = StorageArguments(school.Path());
    import.push_back("--import-sqlite");
    import.push_back(school.Path() + "/class.sqlite3");
    Program moved(output, import);
    ASSERT_EQ(moved.Wait(), 0) << moved.Err();
    EXPECT_NE(moved.Out().find("answers 1"), std::string::npos) << moved.Out();

    // Output of its own: the start message is not looked for in the move's.
    Program server(servedOutput, ServeArguments(school.Path()));
    const unsigned short servedAt = server.Port();
    ASSERT_TRUE(servedAt && Program::Answers(servedAt)) << server.Err();
    TestBrowser continuing(servedAt);
    continuing.cookies_ = student.cookies_;
    continuing.csrf = student.csrf;
    const nlohmann::json attempt = continuing.Get("/api/attempt").Json();
    EXPECT_EQ(attempt["work"]["title"], "Школьная");
    EXPECT_EQ(attempt["tasks"][1]["answer"], "-5");
    TestBrowser teacher(servedAt);
    ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    const TestReply next =
        teacher.Post("/api/teacher/works",
                     {{"title", "Новая"}, {"taskCount", 1}, {"lang", 0}, {"mode", "test"}});
    EXPECT_EQ(next.status, 201) << next.body;
    EXPECT_EQ(next.Json()["id"], 2);
    const nlohmann::json classes = teacher.Get("/api/teacher/classes").Json();
    ASSERT_EQ(classes["classes"].size(), 1u) << classes.dump();
    EXPECT_EQ(classes["classes"][0]["name"], "9");
    EXPECT_EQ(classes["classes"][0]["students"], 1);

    Program again(output, import);
    EXPECT_EQ(again.Wait(), 2);
    EXPECT_NE(again.Err().find("только в пустую базу"), std::string::npos) << again.Err();
}

// A homework's due date is the database's: a restart keeps it, and the list
// still puts the homework first.
TEST(ClassProgram, HomeworkDueDateSurvivesARestart) {
    TemporaryFolder data, output, againOutput;
    const std::string due = tiklar::IsoTime(tiklar::SystemClock() / 60 * 60 + 5 * 24 * 60 * 60);
    {
        Program server(output, ServeArguments(data.Path()), "пароль");
        ASSERT_TRUE(server.Port() && Program::Answers(server.Port())) << server.Err();
        TestBrowser teacher(server.Port());
        MakeWork(teacher, {{"title", "Урок"}, {"taskCount", 1}, {"lang", 0}, {"mode", "test"}});
        MakeWork(
            teacher,
            {{"title", "Дома"}, {"taskCount", 1}, {"lang", 0}, {"mode", "training"}, {"due", due}});
        EXPECT_EQ(server.Kill(SIGTERM), 0);
    }
    Program again(againOutput, ServeArguments(data.Path()));
    ASSERT_TRUE(again.Port() && Program::Answers(again.Port())) << again.Err();
    TestBrowser teacher(again.Port());
    ASSERT_EQ(teacher.Post("/api/teacher/login", {{"password", "пароль"}}).status, 200);
    const nlohmann::json works = teacher.Get("/api/teacher/works").Json();
    ASSERT_EQ(works["works"].size(), 2u) << works.dump();
    EXPECT_EQ(works["works"][0]["title"], "Дома");
    EXPECT_EQ(works["works"][0]["due"], due);
    EXPECT_EQ(works["works"][1]["due"], nullptr);
}

} // namespace
