// The anchor of the class server's load: the least a server can do for the
// same load with the same libraries. Boost.Beast over HTTP/1.1 with kept-alive
// connections, the answers inserted into SQLite (WAL, synchronous FULL, as
// tiklar-class keeps them) by one writer thread that commits as soon as it is
// free, taking everything queued meanwhile into one transaction, and an answer
// acknowledged only once its commit has returned. Nothing else: no sessions
// checked, no tasks drawn, no limits. load_class runs it with --server in the
// place of tiklar-class and speaks to it the same requests:
//   anchor_server --listen 127.0.0.1 --port P --data FOLDER [ignored options]
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Accept starts one Connection per socket, which reads, serves and replies in a loop on its own
// strand. An answer leaves that loop as an Insert queued to the Writer, whose thread stores it and
// hands control back through Committed, where the loop resumes. The two types need each other:
// Insert points to a Connection and Connection calls Submit, hence this early declaration and the
// body of Writer::Loop placed after both classes.
class Connection;

struct Insert {
    int64_t student;
    int64_t task;
    std::string answer;
    // Keeps the connection alive while its answer waits, since no read or write is pending on it
    // then.
    std::shared_ptr<Connection> connection;
};

// The one writer and its queue.
class Writer {
public:
    explicit Writer(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        for (const char* sql :
             {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
              "CREATE TABLE IF NOT EXISTS answers (student INTEGER NOT NULL, task INTEGER NOT "
              "NULL, answer TEXT NOT NULL, PRIMARY KEY (student, task))"})
            sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO answers (student, task, answer) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT DO NOTHING",
                           -1, &insert_, nullptr);
        // Started last, because Loop uses the database and the prepared statement at once.
        thread_ = std::thread([this] { Loop(); });
    }
    // Loop returns only when the queue is empty, so join waits until everything queued has been
    // through a transaction. The statement is finalized before the close, as SQLite refuses to
    // close a connection that still has one.
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_one();
        thread_.join();
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    // Called from the threads that run the io_context. Loop gives up the mutex while it works on
    // the database, so a caller doesn't wait for a commit here.
    void Submit(Insert insert) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(insert));
        }
        queued_.notify_one();
    }

private:
    void Loop();

    // After the constructor only the writer's thread uses the handle and the statement, until the
    // destructor has joined it; so neither needs the mutex.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::mutex mutex_;
    std::condition_variable queued_;
    // Guarded by mutex_, as is stopping_.
    std::deque<Insert> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// Owned by whatever is pending: each handler, and each queued Insert, holds a shared pointer. Once
// an error ends the loop without starting another operation, the last pointer goes and the object
// with it.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Writer& writer, int64_t& nextStudent, std::mutex& students)
        : stream_(std::move(socket)), writer_(writer), nextStudent_(nextStudent),
          students_(students) {}

    void Read() {
        // A fresh message, so that no field or body of the previous request remains. buffer_ is
        // kept, as it may already hold the first bytes of the next request.
        request_ = {};
        http::async_read(stream_, buffer_, request_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 return self->stream_.socket().close();
                             self->Serve();
                         });
    }

    // From the writer's thread: the answer is committed.
    void Committed() {
        // The stream may be used by one thread at a time, so the reply is posted to the
        // connection's strand instead of being written from the writer's thread.
        asio::post(stream_.get_executor(), [self = shared_from_this()] { self->Reply("{}"); });
    }

private:
    void Serve() {
        const std::string_view target(request_.target().data(), request_.target().size());
        if (target == "/api/answer") {
            // With exceptions off, malformed text gives a discarded value, which is not an object
            // and so ends in the 400 below.
            const nlohmann::json body = nlohmann::json::parse(request_.body(), nullptr, false);
            if (!body.is_object() || !body["task"].is_number_integer() ||
                !body["answer"].is_string())
                return Reply("{}", http::status::bad_request);
            // No reply here: the client waits, and nothing more is read from it, until Committed
            // runs.
            return writer_.Submit(
                {student_, body["task"].get<int64_t>(), body["answer"], shared_from_this()});
        }
        if (target == "/api/join") {
            // Connections on different strands can join at the same moment, and the counter is
            // common to them all. The first to join gets 1 and the cookie "s=1".
            const std::lock_guard lock(students_);
            student_ = ++nextStudent_;
            cookie_ = "s=" + std::to_string(student_);
            return Reply("{\"csrf\":\"c\"}");
        }
        if (target == "/api/teacher/works" && request_.method() == http::verb::post)
            return Reply("{\"id\":1,\"code\":\"ANCHOR\"}");
        Reply("{\"csrf\":\"c\"}");
    }

    void Reply(std::string body, http::status status = http::status::ok) {
        response_ = {status, 11};
        response_.set(http::field::content_type, "application/json");
        if (!cookie_.empty())
            response_.set(http::field::set_cookie, cookie_ + "; Path=/");
        response_.keep_alive(request_.keep_alive());
        response_.body() = std::move(body);
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        response_.prepare_payload();
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error)
                                  return self->stream_.socket().close();
                              self->Read();
                          });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    // A member and not a local of Reply, because async_write refers to it until its handler runs.
    http::response<http::string_body> response_;
    Writer& writer_;
    int64_t& nextStudent_;
    std::mutex& students_;
    // Stays 0 until a join on this same connection; the cookie a client sends back is not read.
    int64_t student_ = 0;
    std::string cookie_;
};

void Writer::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Empty after the wait means stopping. With answers still queued the loop goes on, even
        // when stopping_ is set.
        if (queue_.empty())
            return;
        std::deque<Insert> group;
        // Takes the whole queue in one move: if 40 answers arrive during a commit, the next pass
        // writes all 40 in one transaction.
        group.swap(queue_);
        lock.unlock();
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (const Insert& insert : group) {
            sqlite3_bind_int64(insert_, 1, insert.student);
            sqlite3_bind_int64(insert_, 2, insert.task);
            // SQLITE_STATIC makes no copy of the text; group holds it unchanged past the step. A
            // repeated student and task pair conflicts with the primary key and leaves the first
            // answer in place.
            sqlite3_bind_text(insert_, 3, insert.answer.data(),
                              static_cast<int>(insert.answer.size()), SQLITE_STATIC);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        for (const Insert& insert : group)
            insert.connection->Committed();
        lock.lock();
    }
}

void Accept(tcp::acceptor& acceptor, asio::io_context& io, Writer& writer, int64_t& nextStudent,
            std::mutex& students) {
    // The strand becomes the executor of the new socket, so the handlers of one connection never
    // overlap though several threads run the context. The lambda captures references, so the
    // objects main passes in must outlive the running context.
    acceptor.async_accept(asio::make_strand(io), [&](beast::error_code error, tcp::socket socket) {
        if (!error)
            std::make_shared<Connection>(std::move(socket), writer, nextStudent, students)->Read();
        // A failed accept doesn't end the accepting; only a closed acceptor does.
        if (acceptor.is_open())
            Accept(acceptor, io, writer, nextStudent, students);
    });
}

} // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1";
    std::string data = ".";
    // With port 0 the system picks a free port.
    unsigned short port = 0;
    for (int at = 1; at < argc; ++at) {
        if (argv[at] == std::string_view("--help") || argv[at] == std::string_view("-h")) {
            std::cout << "anchor_server --listen ADDR --port P --data FOLDER [ignored options]\n"
                         "The least a server does for load_class's load: answers inserted into\n"
                         "FOLDER/class.sqlite3 by one writer, acknowledged once committed.\n"
                         "Run by load_class --anchor; stops on SIGTERM or SIGINT.\n";
            return 0;
        }
    }
    // Options are read in pairs, so an unknown one is skipped along with its value: in "--x 5
    // --port 80" the second pass finds the port. A flag without a value would shift the pairs
    // after it.
    for (int at = 1; at + 1 < argc; at += 2) {
        const std::string option = argv[at];
        if (option == "--listen")
            listen = argv[at + 1];
        else if (option == "--port")
            port = static_cast<unsigned short>(std::stoi(argv[at + 1]));
        else if (option == "--data")
            data = argv[at + 1];
    }
    std::filesystem::create_directories(data);
    // hardware_concurrency may return 0 when the number is unknown.
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    asio::io_context io(threads);
    int64_t nextStudent = 0;
    std::mutex students;
    {
        // Declared inside the block while io stands outside it: the destructor may still commit
        // answers and post their replies, which needs a living io_context.
        Writer writer(data + "/class.sqlite3");
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address(listen), port));
        Accept(acceptor, io, writer, nextStudent, students);
        asio::signal_set stop(io, SIGTERM, SIGINT);
        stop.async_wait([&](beast::error_code, int) { io.stop(); });
        std::vector<std::thread> others;
        // Counts from 1 because the main thread runs the context too: 8 threads mean 7 started
        // here.
        for (int n = 1; n < threads; ++n)
            others.emplace_back([&] { io.run(); });
        io.run();
        for (std::thread& thread : others)
            thread.join();
    }
    return 0;
}
