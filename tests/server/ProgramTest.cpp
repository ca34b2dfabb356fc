#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ClassServerHarness.h"

namespace {

using tiklar::testing::StorageArguments;
using tiklar::testing::StoragePlace;
using tiklar::testing::TemporaryFolder;
using tiklar::testing::TestBrowser;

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
        // What an earlier program of the folder wrote is not this one's.
        std::remove(out_.c_str());
        std::remove(err_.c_str());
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
        if (pid_ > 0 && ::waitpid(pid_, &status_, 0) == pid_)
            pid_ = -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    int Kill(int signal) {
        if (pid_ > 0)
            ::kill(pid_, signal);
        return Wait();
    }

    // The port it listens on, started with --port 0, once it names it in its
    // address; 0 when it ends first or names none within 30 seconds (a busy
    // machine may be slow to start it).
    unsigned short Port() {
        static const std::string kAddress = "http://127.0.0.1:";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = Out();
            const std::size_t at = out.find(kAddress);
            if (at != std::string::npos && out.find("/\n", at) != std::string::npos)
                return static_cast<unsigned short>(std::stoi(out.substr(at + kAddress.size())));
            if (pid_ <= 0 || ::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    std::string Out() const { return Read(out_); }
    std::string Err() const { return Read(err_); }

private:
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    int status_ = 0;
};

TEST(ClassProgram, WrongStartsEndWithCodeTwoAndARussianMessage) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--port", "80000"}, "от 0 до 65535"}, {{"--listen", "школа"}, "Адрес после --listen"},
        {{"--data"}, "нужно значение"},         {{"--verbose"}, "Неизвестный параметр «--verbose»"},
        {{}, "пароль учителя ещё не задан"},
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

    std::vector<std::string> serve = {"--listen", "127.0.0.1", "--port", "0"};
    for (const std::string& argument : StorageArguments(data))
        serve.push_back(argument);
    Program server(folder, serve, "из окружения");
    const unsigned short port = server.Port();
    ASSERT_NE(port, 0) << server.Err();
    TestBrowser teacher(port);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "из окружения"}}).status, 401);
    EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", "новый пароль"}}).status, 200);
    EXPECT_EQ(server.Out().find("из окружения"), std::string::npos);
    EXPECT_EQ(server.Err().find("из окружения"), std::string::npos);
}

// Every acknowledged answer is on disk: a kill -9 right after the last one
// loses none of them, and a stop by SIGTERM is clean.
TEST(ClassProgram, AcknowledgedAnswersSurviveAKill) {
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/данные";
    std::vector<std::string> arguments = {"--listen", "127.0.0.1", "--port", "0"};
    for (const std::string& argument : StorageArguments(data))
        arguments.push_back(argument);
    std::vector<std::vector<std::string>> sent(3);
    {
        Program server(folder, arguments, "пароль");
        const unsigned short port = server.Port();
        ASSERT_NE(port, 0) << server.Err();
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

    Program again(folder, arguments);
    const unsigned short port = again.Port();
    ASSERT_NE(port, 0) << again.Err();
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
