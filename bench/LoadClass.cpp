// Rooms of students over loopback against the real tiklar-class: the
// students join their works, then answer the tasks at a steady rate; reports
// answers per second, the latency of the answers and of the joins, each
// server's CPU seconds, resident and peak memory, and how many acknowledged
// answers the database holds after a stop. With --teacher 1 the teacher's page
// asks for the class table every second meanwhile, as it does in a lesson, so
// that its cost shows in the answers' latency (compare with --teacher 0).
// --server PROGRAM runs another server in its place; --anchor the anchor
// (bench/AnchorServer.cpp), a minimal server with the same group commit.
//
//   load_class [--students 1000] [--tasks 10] [--rate 300] [--teacher 0]
//              [--works 1] [--busy-disk] [--server PROGRAM | --anchor]
//              [--database postgresql://… [--instances 3] [--nginx]]
//   (--rate 0: as fast as it goes)
//
// --busy-disk: a second process writes and syncs a file in the same folder
// all the while, as another program on a busy machine does. --database: the
// servers keep their data in that (empty) PostgreSQL database; --instances of
// them share it, the students spread over them, or behind one nginx on a port
// of its own (--nginx; the nginx binary from Debian's package nginx).
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

const char* const kPassword = "нагрузка";

struct Settings {
    int students = 1000;
    int tasks = 10;
    double rate = 300;
    int works = 1;
    bool busyDisk = false;
    std::string database;
    int instances = 1;
    bool nginx = false;
    bool teacher = false;
    std::string server = TIKLAR_CLASS_PROGRAM;
};

const char* const kHelp =
    "load_class: students over loopback against tiklar-class\n"
    "  --students N    how many join (1000)\n"
    "  --tasks N       tasks of the work, each answered once (10)\n"
    "  --rate R        answers a second in all, 0 as fast as it goes (300)\n"
    "  --works N       works the students are spread over (1)\n"
    "  --teacher 1     the teacher's page polls the class table every second\n"
    "  --busy-disk     another process writes and syncs in the data's folder\n"
    "  --server PROG   the server to run instead of tiklar-class (the same options)\n"
    "  --anchor        the anchor: a minimal Beast + SQLite server with the same\n"
    "                  group commit (bench/AnchorServer.cpp)\n"
    "  --database URL  PostgreSQL instead of SQLite; --instances N servers on it,\n"
    "                  --nginx behind one nginx\n"
    "Reports the answers per second, the latencies, each server's CPU seconds,\n"
    "resident (at the end) and peak memory, and any acknowledged answer lost.\n";

struct Totals {
    std::vector<double> answerMs;
    std::vector<double> joinMs;
    std::vector<double> tableMs;
    std::size_t tableBytes = 0;
    int acknowledged = 0;
    int failed = 0;
    // Students whose run has ended, whatever became of it: the run ends with the last.
    int finished = 0;
};

// One browser with a kept-alive connection and its cookie.
class Browser {
public:
    // from: the loopback address it connects from, so that each student
    // comes from a machine of its own, as in a computer room.
    Browser(asio::io_context& io, unsigned short port, std::string from = "127.0.0.1")
        : stream_(io), port_(port), from_(std::move(from)) {}

    asio::awaitable<http::response<http::string_body>> Post(const std::string& target,
                                                            const nlohmann::json& body) {
        return Send(http::verb::post, target, body.dump());
    }

    asio::awaitable<http::response<http::string_body>> Get(const std::string& target) {
        return Send(http::verb::get, target, "");
    }

private:
    // A kept-alive connection that the server closed while it was idle is
    // opened anew once, as a browser does.
    asio::awaitable<http::response<http::string_body>> Send(http::verb method, std::string target,
                                                            std::string body) {
        if (stream_.socket().is_open()) {
            try {
                co_return co_await SendOnce(method, target, body);
            } catch (const boost::system::system_error&) {
                beast::error_code ignored;
                stream_.socket().close(ignored);
                buffer_.clear();
            }
        }
        co_return co_await SendOnce(method, target, body);
    }

    asio::awaitable<http::response<http::string_body>>
    SendOnce(http::verb method, const std::string& target, const std::string& body) {
        if (!stream_.socket().is_open()) {
            stream_.socket().open(tcp::v4());
            stream_.socket().bind(tcp::endpoint(asio::ip::make_address(from_), 0));
            co_await stream_.async_connect(
                tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), asio::use_awaitable);
        }
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, "127.0.0.1");
        if (method == http::verb::post)
            request.set(http::field::content_type, "application/json");
        if (!csrf_.empty())
            request.set("X-CSRF-Token", csrf_);
        if (!cookie_.empty())
            request.set(http::field::cookie, cookie_);
        request.body() = body;
        request.prepare_payload();
        co_await http::async_write(stream_, request, asio::use_awaitable);
        http::response<http::string_body> response;
        co_await http::async_read(stream_, buffer_, response, asio::use_awaitable);
        if (const auto found = response.find(http::field::set_cookie); found != response.end()) {
            const std::string value(found->value());
            cookie_ = value.substr(0, value.find(';'));
        }
        const nlohmann::json json = nlohmann::json::parse(response.body(), nullptr, false);
        if (json.is_object() && json.contains("csrf"))
            csrf_ = json["csrf"];
        co_return response;
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    unsigned short port_;
    std::string from_;
    std::string cookie_;
    std::string csrf_;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The bodies are made outside the coroutines: g++ 12 cannot compile an
// initializer list of string literals inside one.
nlohmann::json JoinBody(const std::string& code, int index) {
    return {{"code", code},
            {"surname", "Ученик" + std::to_string(index)},
            {"name", "Нагрузка"},
            {"class", std::to_string(5 + index % 7) + "А"},
            {"lang", index % 5}};
}

nlohmann::json AnswerBody(int index, int task) {
    return {{"task", task}, {"answer", std::to_string(index - task * 7)}};
}

nlohmann::json LoginBody() {
    return {{"password", kPassword}};
}

nlohmann::json WorkBody(const Settings& settings) {
    return {{"title", "Нагрузка"},
            {"taskCount", settings.tasks},
            {"lang", -1},
            {"mode", "test"},
            {"timeLimit", nullptr}};
}

asio::awaitable<void> Answers(asio::io_context& io, unsigned short port, int index,
                              std::string code, const Settings& settings, Clock::time_point joinAt,
                              Clock::time_point answersAt, Totals& totals, int& done);

// One student; whatever becomes of its connection, its answers are counted,
// each as acknowledged or refused, and so is the student.
asio::awaitable<void> Student(asio::io_context& io, unsigned short port, int index,
                              std::string code, const Settings& settings, Clock::time_point joinAt,
                              Clock::time_point answersAt, Totals& totals) {
    int done = 0;
    try {
        co_await Answers(io, port, index, std::move(code), settings, joinAt, answersAt, totals,
                         done);
    } catch (const std::exception&) {
        totals.failed += settings.tasks - done;
    }
    ++totals.finished;
}

asio::awaitable<void> Answers(asio::io_context& io, unsigned short port, int index,
                              std::string code, const Settings& settings, Clock::time_point joinAt,
                              Clock::time_point answersAt, Totals& totals, int& done) {
    Browser browser(io, port,
                    "127.0." + std::to_string(1 + index / 250) + '.' +
                        std::to_string(1 + index % 250));
    asio::steady_timer timer(io);
    timer.expires_at(joinAt);
    co_await timer.async_wait(asio::use_awaitable);
    const Clock::time_point joinStart = Clock::now();
    const auto joined = co_await browser.Post("/api/join", JoinBody(code, index));
    totals.joinMs.push_back(Milliseconds(Clock::now() - joinStart));
    if (joined.result() != http::status::ok) {
        totals.failed += settings.tasks;
        done = settings.tasks;
        co_return;
    }
    for (int task = 1; task <= settings.tasks; ++task) {
        // Measured from when the answer was due, so a server that falls
        // behind shows it in the latency instead of slowing the schedule.
        // As fast as it goes, they still wait for the common start, from
        // which the answers per second are counted.
        Clock::time_point due = std::max(Clock::now(), answersAt);
        if (settings.rate > 0) {
            const double at = ((task - 1) * settings.students + index) / settings.rate;
            due = answersAt +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
        }
        timer.expires_at(due);
        co_await timer.async_wait(asio::use_awaitable);
        const auto answered = co_await browser.Post("/api/answer", AnswerBody(index, task));
        totals.answerMs.push_back(Milliseconds(Clock::now() - due));
        if (answered.result() == http::status::ok)
            ++totals.acknowledged;
        else
            ++totals.failed;
        ++done;
    }
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

// A field of the process's status in kilobytes: VmHWM (the peak), VmRSS (now).
long StatusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

// The CPU time the process has used, user and system, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int at = 3; at <= 15 && fields >> field; ++at)
        if (at >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long CountAnswers(const std::string& path) {
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM answers", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

long CountPostgresAnswers(const std::string& url) {
    PGconn* db = PQconnectdb(url.c_str());
    PGresult* result = PQexec(db, "SELECT count(*) FROM answers");
    const long count = PQresultStatus(result) == PGRES_TUPLES_OK
                           ? std::strtol(PQgetvalue(result, 0, 0), nullptr, 10)
                           : -1;
    PQclear(result);
    PQfinish(db);
    return count;
}

unsigned short FreePort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

void WaitForPort(unsigned short port) {
    for (int tries = 0; tries < 200; ++tries) {
        asio::io_context io;
        tcp::socket socket(io);
        boost::system::error_code error;
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
        if (!error)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

pid_t StartServer(const Settings& settings, const std::string& data, unsigned short port) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        ::setenv("TIKLAR_CLASS_PASSWORD", kPassword, 1);
        const std::string portText = std::to_string(port);
        const bool postgres = !settings.database.empty();
        ::execl(settings.server.c_str(), settings.server.c_str(), "--listen", "127.0.0.1", "--port",
                portText.c_str(), postgres ? "--database" : "--data",
                postgres ? settings.database.c_str() : data.c_str(), "--trusted-proxy", "127.0.0.1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    WaitForPort(port);
    return pid;
}

// nginx in front of the servers, its configuration and logs in the folder.
pid_t StartNginx(const std::string& folder, unsigned short port,
                 const std::vector<unsigned short>& servers) {
    std::ofstream conf(folder + "/nginx.conf");
    // As root nginx would hand its workers to nobody, who cannot enter the folder.
    if (::geteuid() == 0)
        conf << "user root;\n";
    conf << "daemon off; worker_processes 4; worker_rlimit_nofile 30000;\n"
         << "pid " << folder << "/nginx.pid; error_log " << folder << "/nginx-error.log;\n"
         << "events { worker_connections 20000; }\n"
         << "http { access_log off; client_body_temp_path " << folder << ";\n"
         << "  proxy_temp_path " << folder << ";\n  upstream tiklar {\n";
    for (const unsigned short server : servers)
        conf << "    server 127.0.0.1:" << server << ";\n";
    conf << "    keepalive 256; }\n"
         << "  server { listen 127.0.0.1:" << port << "; location / {\n"
         << "    proxy_pass http://tiklar; proxy_http_version 1.1;\n"
         << "    proxy_set_header Connection \"\"; proxy_set_header Host $host;\n"
         << "    proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for; } } }\n";
    conf.close();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string path = folder + "/nginx.conf";
        ::execlp("nginx", "nginx", "-c", path.c_str(), "-p", folder.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    WaitForPort(port);
    return pid;
}

// Another program writing and syncing a file in the same folder without pause.
pid_t StartBusyDisk(const std::string& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int file = ::open((folder + "/busy").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> block(1 << 20, 'x');
        for (long written = 0;; written += static_cast<long>(block.size())) {
            if (written > 256L << 20) {
                if (::ftruncate(file, 0) != 0)
                    ::_exit(1);
                ::lseek(file, 0, SEEK_SET);
                written = 0;
            }
            if (::write(file, block.data(), block.size()) < 0)
                ::_exit(1);
            ::fsync(file);
        }
    }
    return pid;
}

// What one durable write costs on this disk meanwhile: 4 KB written and
// fdatasync'd in the data's folder every 3 ms, the floor under any answer
// that is acknowledged only once it is on the disk.
class SyncProbe {
public:
    explicit SyncProbe(const std::string& folder)
        : file_(::open((folder + "/probe").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600)),
          thread_([this] { Loop(); }) {}
    ~SyncProbe() {
        Stop();
        if (file_ >= 0)
            ::close(file_);
    }
    // The syncs' times in milliseconds.
    std::vector<double> Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return ms_;
    }

private:
    void Loop() {
        const std::vector<char> block(4096, 'p');
        for (long at = 0; file_ >= 0 && !stop_; ++at) {
            const Clock::time_point start = Clock::now();
            if (::pwrite(file_, block.data(), block.size(), (at % 256) * 4096) < 0 ||
                ::fdatasync(file_) != 0)
                return;
            ms_.push_back(Milliseconds(Clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    int file_;
    std::atomic<bool> stop_ = false;
    std::vector<double> ms_;
    std::thread thread_;
};

// The teacher's page: the class table every second until every answer is in.
asio::awaitable<void> TeacherPage(asio::io_context& io, Browser& teacher, std::string work,
                                  const Settings& settings, Totals& totals) {
    asio::steady_timer timer(io);
    while (totals.finished < settings.students) {
        timer.expires_after(std::chrono::seconds(1));
        co_await timer.async_wait(asio::use_awaitable);
        const Clock::time_point asked = Clock::now();
        const auto table = co_await teacher.Get(work);
        totals.tableMs.push_back(Milliseconds(Clock::now() - asked));
        totals.tableBytes = table.body().size();
    }
}

// The teacher's browser outlives this coroutine, for the page's polls, but
// not the io_context its connection belongs to.
// joining: called as the students start to join, once the teacher is in (the
// password's hash, slow on purpose, is behind).
asio::awaitable<void> Room(asio::io_context& io, std::vector<unsigned short> ports,
                           const Settings& settings, Totals& totals,
                           Clock::time_point& answersStart, std::optional<Browser>& teacher,
                           std::function<void()> joining) {
    teacher.emplace(io, ports.front());
    co_await teacher->Post("/api/teacher/login", LoginBody());
    std::vector<std::string> codes;
    int firstWork = 0;
    for (int work = 0; work < settings.works; ++work) {
        const auto made = co_await teacher->Post("/api/teacher/works", WorkBody(settings));
        const nlohmann::json madeWork = nlohmann::json::parse(made.body());
        codes.push_back(madeWork["code"]);
        if (work == 0)
            firstWork = madeWork["id"];
    }
    // A room joins within a second, as after "open the address", a thousand
    // students a second; the answers start two seconds after the last.
    joining();
    const Clock::time_point joinStart = Clock::now();
    const long long joinMicroseconds = 1'000'000LL * std::max(1, settings.students / 1000);
    answersStart =
        joinStart + std::chrono::microseconds(joinMicroseconds) + std::chrono::seconds(2);
    for (int index = 0; index < settings.students; ++index) {
        const auto joinAt =
            joinStart + std::chrono::microseconds(joinMicroseconds * index / settings.students);
        const unsigned short port = ports[static_cast<std::size_t>(index) % ports.size()];
        const std::string& code = codes[static_cast<std::size_t>(index % settings.works)];
        asio::co_spawn(io, Student(io, port, index, code, settings, joinAt, answersStart, totals),
                       asio::detached);
    }
    if (settings.teacher)
        asio::co_spawn(io,
                       TeacherPage(io, *teacher, "/api/teacher/works/" + std::to_string(firstWork),
                                   settings, totals),
                       asio::detached);
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--help" || option == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (option == "--anchor") {
            settings.server = TIKLAR_ANCHOR_PROGRAM;
            continue;
        }
        if (option == "--busy-disk") {
            settings.busyDisk = true;
            continue;
        }
        if (option == "--nginx") {
            settings.nginx = true;
            continue;
        }
        if (at + 1 == argc)
            break;
        const char* value = argv[++at];
        if (option == "--students")
            settings.students = std::atoi(value);
        else if (option == "--tasks")
            settings.tasks = std::atoi(value);
        else if (option == "--rate")
            settings.rate = std::atof(value);
        else if (option == "--works")
            settings.works = std::max(1, std::atoi(value));
        else if (option == "--database")
            settings.database = value;
        else if (option == "--instances")
            settings.instances = std::max(1, std::atoi(value));
        else if (option == "--teacher")
            settings.teacher = std::atoi(value) != 0;
        else if (option == "--server")
            settings.server = value;
        else {
            std::fprintf(stderr, "load_class: unknown option %s\n%s", option.c_str(), kHelp);
            return 2;
        }
    }
    // A connection per student, and nginx's own.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    char folder[] = "/tmp/load-class-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string data = std::string(folder) + "/data";
    const pid_t busy = settings.busyDisk ? StartBusyDisk(folder) : -1;
    std::vector<pid_t> servers;
    std::vector<unsigned short> ports;
    for (int instance = 0; instance < (settings.database.empty() ? 1 : settings.instances);
         ++instance) {
        ports.push_back(FreePort());
        servers.push_back(StartServer(settings, data, ports.back()));
    }
    pid_t nginx = -1;
    std::vector<unsigned short> studentPorts = ports;
    if (settings.nginx) {
        studentPorts = {FreePort()};
        nginx = StartNginx(folder, studentPorts.front(), ports);
    }

    Totals totals;
    Clock::time_point answersStart;
    asio::io_context io(1);
    std::optional<Browser> teacher;
    double cpuBeforeJoins = 0;
    const auto joining = [&] {
        for (const pid_t server : servers)
            cpuBeforeJoins += CpuSeconds(server);
    };
    asio::co_spawn(io, Room(io, studentPorts, settings, totals, answersStart, teacher, joining),
                   asio::detached);
    std::optional<SyncProbe> probe;
    probe.emplace(folder);
    io.run();
    const double seconds = Milliseconds(Clock::now() - answersStart) / 1000;
    const std::vector<double> syncMs = probe->Stop();
    probe.reset();

    std::vector<long> peaks;
    std::vector<long> resident;
    double cpu = 0;
    for (const pid_t server : servers) {
        peaks.push_back(StatusKilobytes(server, "VmHWM:"));
        resident.push_back(StatusKilobytes(server, "VmRSS:"));
        cpu += CpuSeconds(server);
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    for (const pid_t helper : {nginx, busy})
        if (helper > 0) {
            ::kill(helper, SIGTERM);
            ::waitpid(helper, nullptr, 0);
        }
    const long stored = settings.database.empty() ? CountAnswers(data + "/class.sqlite3")
                                                  : CountPostgresAnswers(settings.database);
    std::filesystem::remove_all(folder);

    std::printf("students %d, tasks %d, target rate %s\n", settings.students, settings.tasks,
                settings.rate > 0 ? std::to_string(settings.rate).c_str() : "as fast as it goes");
    std::printf("join:   p50 %.2f ms, p99 %.2f ms\n", Percentile(totals.joinMs, 0.5),
                Percentile(totals.joinMs, 0.99));
    std::printf("answer: %d acknowledged, %d refused, %.0f answers/s\n", totals.acknowledged,
                totals.failed, totals.acknowledged / seconds);
    std::printf("answer: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", Percentile(totals.answerMs, 0.5),
                Percentile(totals.answerMs, 0.99), Percentile(totals.answerMs, 1.0));
    std::printf("the disk's own sync meanwhile (4 KB, fdatasync): p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                Percentile(syncMs, 0.5), Percentile(syncMs, 0.99), Percentile(syncMs, 1.0));
    if (settings.teacher)
        std::printf("teacher's table: %zu polls of %.0f KB, p50 %.2f ms, p99 %.2f ms\n",
                    totals.tableMs.size(), totals.tableBytes / 1024.0,
                    Percentile(totals.tableMs, 0.5), Percentile(totals.tableMs, 0.99));
    std::printf("servers %zu%s%s; memory per server, resident at the end / peak:", servers.size(),
                settings.nginx ? " behind nginx" : "",
                settings.busyDisk ? ", another process syncing the same disk" : "");
    for (std::size_t at = 0; at < peaks.size(); ++at)
        std::printf(" %.1f / %.1f MB", resident[at] / 1024.0, peaks[at] / 1024.0);
    const double served = cpu - cpuBeforeJoins;
    std::printf("; CPU time %.2f s in all, %.2f s from the first join on (%.0f µs an answer)\n",
                cpu, served, totals.acknowledged > 0 ? served * 1e6 / totals.acknowledged : 0.0);
    std::printf("answers in the database after the stop: %ld, lost: %ld\n", stored,
                totals.acknowledged - stored);
    return stored == totals.acknowledged ? 0 : 1;
}
