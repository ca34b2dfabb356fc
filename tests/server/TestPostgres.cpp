#include "TestPostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace tiklar::testing {

namespace {

std::string missing;

// The server listens on a socket file in its own folder and on no TCP port:
// a port picked as free could be taken by any other socket of a busy machine
// before the server binds it, at the first start or at a restart.
constexpr unsigned short kSocketNumber = 5432;

// The folder as the host of a URL.
std::string UrlHost(const std::string& folder) {
    std::string host;
    for (const char c : folder)
        host += c == '/' ? std::string("%2F") : std::string(1, c);
    return host;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// On PostgreSQL every test of the process is skipped, with the reason, where
// the binaries are missing.
class PostgresEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (TestingOnPostgres() && !TestPostgres::Shared())
            GTEST_SKIP() << TestPostgres::Missing();
    }
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

} // namespace

bool TestingOnPostgres() {
    const char* storage = std::getenv("TIKLAR_TEST_STORAGE");
    return storage && std::string(storage) == "postgresql";
}

const std::string& TestPostgres::Missing() {
    return missing;
}

TestPostgres* TestPostgres::Shared() {
    static std::unique_ptr<TestPostgres> shared = [] {
        std::unique_ptr<TestPostgres> server(new TestPostgres);
        return server->Launch() ? std::move(server) : nullptr;
    }();
    return shared.get();
}

std::string TestPostgres::Command(const std::string& program, const std::string& arguments) const {
    const std::string run = user_.empty() ? "" : "runuser -u " + user_ + " -- ";
    return run + bin_ + "/" + program + " " + arguments;
}

bool TestPostgres::Launch() {
    const char* bin = std::getenv("TIKLAR_POSTGRES_BIN");
    bin_ = bin ? bin : "/usr/lib/postgresql/15/bin";
    if (!std::filesystem::exists(bin_ + "/initdb") || !std::filesystem::exists(bin_ + "/pg_ctl")) {
        missing = "PostgreSQL is not installed here (no initdb and pg_ctl in " + bin_ +
                  "; Debian package postgresql-15): the tests on PostgreSQL are skipped.";
        return false;
    }
    if (::geteuid() == 0)
        user_ = ::getpwnam("postgres") ? "postgres" : "nobody";
    std::string pattern = "/tmp/tiklar-postgres-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder for PostgreSQL");
    folder_ = pattern;
    if (!user_.empty()) {
        const passwd* owner = ::getpwnam(user_.c_str());
        if (::chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0)
            throw std::runtime_error("cannot hand the scratch folder to " + user_);
    }

    // The watchman: waits until the pipe's writing end closes, as it does when
    // this process ends in any way, then stops the server and removes it all.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const std::string stop = Command("pg_ctl", "-D " + folder_ + "/data -m immediate stop");
    const std::string script = "read ignored; " + stop + " >/dev/null 2>&1; rm -rf " + folder_;
    watchmanPid_ = ::fork();
    if (watchmanPid_ == 0) {
        ::dup2(pipe[0], STDIN_FILENO);
        ::setsid();
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[0]);
    watchman_ = pipe[1];

    Run(Command("initdb", "-D " + folder_ +
                              "/data -A trust -U tiklar --no-sync -E UTF8 "
                              "--locale=C.UTF-8 >" +
                              folder_ + "/initdb.log 2>&1"));
    Start();
    return true;
}

void TestPostgres::Start() {
    // fsync off: the tests kill the class server, never this one.
    Run(Command("pg_ctl", "-D " + folder_ + "/data -w -t 60 -l " + folder_ +
                              "/server.log -o \"-p " + std::to_string(kSocketNumber) + " -k " +
                              folder_ +
                              " -c listen_addresses='' -c fsync=off "
                              "-c max_connections=300\" start >/dev/null"));
}

void TestPostgres::Stop() {
    Run(Command("pg_ctl", "-D " + folder_ + "/data -w -t 60 -m fast stop >/dev/null"));
}

TestPostgres::~TestPostgres() {
    ::close(watchman_);
    int status = 0;
    ::waitpid(watchmanPid_, &status, 0);
}

std::string TestPostgres::NewDatabase() {
    const std::string server =
        "postgresql://tiklar@" + UrlHost(folder_) + ":" + std::to_string(kSocketNumber);
    const std::string name = "class" + std::to_string(++databases_);
    PGconn* admin = PQconnectdb((server + "/postgres").c_str());
    PGresult* made = PQexec(admin, ("CREATE DATABASE " + name).c_str());
    const bool done = PQresultStatus(made) == PGRES_COMMAND_OK;
    const std::string error = PQerrorMessage(admin);
    PQclear(made);
    PQfinish(admin);
    if (!done)
        throw std::runtime_error("cannot make a database: " + error);
    return server + "/" + name;
}

} // namespace tiklar::testing
