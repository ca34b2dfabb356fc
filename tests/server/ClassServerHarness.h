#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClassApi.h"
#include "HttpServer.h"
#include "PostgresStorage.h"
#include "Secrets.h"
#include "SqliteStorage.h"
#include "TestPostgres.h"

namespace tiklar::testing {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// A fresh folder under the system's temporary one, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tiklar-class-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct TestReply {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers; // the last of each name
    std::vector<std::string> cookies;           // every Set-Cookie
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string Error() const {
        const nlohmann::json json = Json();
        return json.is_object() && json.contains("error") && json["error"].is_string()
                   ? json["error"].get<std::string>()
                   : std::string();
    }
};

// One browser: keeps the cookies the server sets and the CSRF token it last
// gave, and sends every request on a connection of its own.
class TestBrowser {
public:
    explicit TestBrowser(unsigned short port) : port_(port) {}

    TestReply Send(http::verb method, const std::string& target, const std::string& body = "",
                   const std::map<std::string, std::string>& headers = {}) {
        boost::asio::io_context io;
        boost::beast::tcp_stream stream(io);
        stream.socket().open(tcp::v4());
        // The port is chosen on connecting, as for any client, so that a
        // narrow range of local ports holds as many connections as it can.
        if (from != "127.0.0.1") {
            const int chosenOnConnecting = 1;
            ::setsockopt(stream.socket().native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT,
                         &chosenOnConnecting, sizeof chosenOnConnecting);
            stream.socket().bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
        }
        stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_));
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
        std::string cookie;
        for (const auto& [name, value] : cookies_)
            cookie += (cookie.empty() ? "" : "; ") + name + '=' + value;
        if (!cookie.empty())
            request.set(http::field::cookie, cookie);
        if (!userAgent.empty())
            request.set(http::field::user_agent, userAgent);
        for (const auto& [name, value] : headers)
            request.set(name, value);
        request.body() = body;
        request.prepare_payload();
        http::write(stream, request);
        boost::beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(stream, buffer, parser);
        // Closed by a reset, so that no port waits out the close for a minute:
        // a suite of thousands of requests then fits a narrow range of ports.
        stream.socket().set_option(boost::asio::socket_base::linger(true, 0));
        const auto& response = parser.get();
        TestReply reply;
        reply.status = static_cast<int>(response.result_int());
        reply.body = response.body();
        for (const auto& field : response) {
            const std::string name(field.name_string());
            const std::string value(field.value());
            reply.headers[name] = value;
            if (field.name() == http::field::set_cookie) {
                reply.cookies.push_back(value);
                Remember(value);
            }
        }
        const nlohmann::json json = reply.Json();
        if (json.is_object() && json.contains("csrf"))
            csrf = json["csrf"].get<std::string>();
        return reply;
    }

    TestReply Get(const std::string& target) { return Send(http::verb::get, target); }

    // A POST as the pages send it: JSON, with the CSRF token.
    TestReply Post(const std::string& target,
                   const nlohmann::json& body = nlohmann::json::object()) {
        return Send(http::verb::post, target, body.dump(),
                    {{"Content-Type", "application/json"}, {"X-CSRF-Token", csrf}});
    }

    std::string csrf;
    std::map<std::string, std::string> cookies_;
    // The address it connects from: any of 127/8 stands for another machine.
    std::string from = "127.0.0.1";
    std::string userAgent;

private:
    void Remember(const std::string& header) {
        const std::size_t equals = header.find('=');
        const std::size_t end = header.find(';');
        const std::string name = header.substr(0, equals);
        const std::string value = header.substr(equals + 1, end - equals - 1);
        if (header.find("Max-Age=0") != std::string::npos)
            cookies_.erase(name);
        else
            cookies_[name] = value;
    }

    unsigned short port_;
};

// Where the tests keep a server's data: an SQLite file in the folder, or a
// new PostgreSQL database.
inline std::string NewTestData(const std::string& folder) {
    return TestingOnPostgres() ? TestPostgres::Shared()->NewDatabase() : folder + "/class.sqlite3";
}

inline std::unique_ptr<SqlStorage> OpenTestData(const std::string& place) {
    if (!TestingOnPostgres())
        return std::make_unique<SqliteStorage>(place);
    auto storage = std::make_unique<PostgresStorage>(place, 4);
    storage->Migrate();
    return storage;
}

// What tiklar-class is given for the data kept at that folder: the folder
// itself, or on PostgreSQL the database made for it.
inline std::vector<std::string> StorageArguments(const std::string& data) {
    if (!TestingOnPostgres())
        return {"--data", data};
    static std::map<std::string, std::string> databases;
    std::string& url = databases[data];
    if (url.empty())
        url = TestPostgres::Shared()->NewDatabase();
    return {"--database", url};
}

// How tiklar-class's start message names that data.
inline std::string StoragePlace(const std::string& data) {
    const std::vector<std::string> arguments = StorageArguments(data);
    return TestingOnPostgres() ? "в базе данных " + arguments[1] : "в папке " + data;
}

// The server in this process on a free loopback port, with data of its own
// (or those of another one, as a second server on the same database), its
// clock in the test's hands.
class RunningServer {
public:
    // Io threads: several, as in the program, so that the tests meet what they share.
    static constexpr int kThreads = 4;
    static constexpr const char* kPassword = "учитель-2026";

    explicit RunningServer(ServerLimits limits = TestLimits(),
                           const RunningServer* sameDataAs = nullptr)
        : place_(sameDataAs ? sameDataAs->place_ : NewTestData(folder_.Path())),
          storage_(OpenTestData(place_)), api_(*storage_, [this] { return now.load(); }),
          server_(io_, api_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0), limits) {
        storage_->SetPasswordHash(PasswordHashOnce());
        for (std::thread& thread : threads_)
            thread = std::thread([this] { io_.run(); });
    }
    ~RunningServer() {
        boost::asio::post(io_, [this] {
            server_.Stop();
            io_.stop();
        });
        for (std::thread& thread : threads_)
            thread.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // The program's own: a request of a test that a busy machine holds up
    // for a moment between its connecting and its sending must still be read.
    static ServerLimits TestLimits() { return ServerLimits(); }

    unsigned short Port() const { return server_.Port(); }
    SqlStorage& Storage() { return *storage_; }
    TestBrowser Browser() const { return TestBrowser(Port()); }
    const std::string& DataFolder() const { return folder_.Path(); }

    TestBrowser Teacher() {
        TestBrowser teacher = Browser();
        EXPECT_EQ(teacher.Post("/api/teacher/login", {{"password", kPassword}}).status, 200);
        return teacher;
    }

    // A work made by the teacher; its join code.
    std::string MakeWork(TestBrowser& teacher, const nlohmann::json& fields) {
        nlohmann::json work = {{"title", "Проверочная"},
                               {"taskCount", 3},
                               {"lang", 0},
                               {"mode", "training"},
                               {"timeLimit", nullptr}};
        if (fields.is_object())
            work.update(fields);
        const TestReply made = teacher.Post("/api/teacher/works", work);
        EXPECT_EQ(made.status, 201) << made.body;
        workId = made.Json().value("id", 0);
        return made.Json().value("code", "");
    }

    static TestReply Join(TestBrowser& student, const std::string& code, const std::string& surname,
                          const std::string& name = "Мария", const std::string& className = "9А") {
        return student.Post("/api/join", {{"code", code},
                                          {"surname", surname},
                                          {"name", name},
                                          {"class", className},
                                          {"lang", 4}});
    }

    std::atomic<int64_t> now{1'800'000'000};
    int64_t workId = 0;

private:
    static const std::string& PasswordHashOnce() {
        static const std::string hash = [] {
            EXPECT_TRUE(StartSecrets());
            return HashPassword(kPassword).value_or("");
        }();
        return hash;
    }

    TemporaryFolder folder_;
    std::string place_;
    std::unique_ptr<SqlStorage> storage_;
    boost::asio::io_context io_{kThreads};
    ClassApi api_;
    HttpServer server_;
    std::thread threads_[kThreads];
};

} // namespace tiklar::testing
