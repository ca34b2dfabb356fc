#pragma once

#include <string>

namespace tiklar::testing {

// A PostgreSQL server of the test process's own, from Debian's postgresql-15
// binaries: initdb and pg_ctl in a scratch folder under /tmp (as the user
// postgres, or nobody, when the test runs as root, since the checkout may be in
// a folder no other user can enter), reached through a socket file there. A watchman
// process stops it and removes the folder when the test process ends, also
// when a test fails or the process dies.
class TestPostgres {
public:
    // Started at the first call; nullptr when the binaries are missing, with
    // the reason in Missing().
    static TestPostgres* Shared();
    static const std::string& Missing();

    // A new empty database; its URL.
    std::string NewDatabase();
    void Stop();
    void Start();

    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

private:
    TestPostgres() = default;
    bool Launch();
    std::string Command(const std::string& program, const std::string& arguments) const;

    std::string bin_;
    std::string folder_;
    std::string user_;  // empty: the test's own
    int watchman_ = -1; // the pipe's writing end
    int watchmanPid_ = -1;
    int databases_ = 0;
};

// Which storage the server tests run on: SQLite unless TIKLAR_TEST_STORAGE is
// "postgresql".
bool TestingOnPostgres();

} // namespace tiklar::testing
