#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassServerHarness.h"

namespace {

using tiklar::testing::RunningServer;
using tcp = boost::asio::ip::tcp;

// A raw connection that sends whatever bytes it is given.
struct RawClient {
    boost::asio::io_context io;
    tcp::socket socket{io};
    // from, any address of 127/8, is the address it connects from; its port is
    // chosen on connecting, so that clients from several addresses share ports.
    explicit RawClient(unsigned short port, const char* from = nullptr) {
        if (from) {
            socket.open(tcp::v4());
            const int chosenOnConnecting = 1;
            ::setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT,
                         &chosenOnConnecting, sizeof chosenOnConnecting);
            socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0));
        }
        socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    }
    // Closed by a reset, so that a thousand of them hold no ports after the test.
    ~RawClient() {
        boost::system::error_code ignored;
        socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
    }
    void Send(const std::string& bytes) { boost::asio::write(socket, boost::asio::buffer(bytes)); }
    // Everything until the server closes the connection.
    std::string ReadToEnd() {
        std::string received;
        boost::system::error_code error;
        boost::asio::read(socket, boost::asio::dynamic_buffer(received), error);
        return received;
    }
};

std::string StatusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

TEST(ClassServerUnderAttack, RefusesWhatIsNotAWholeRequestAndGoesOn) {
    RunningServer server;
    const struct {
        const char* what;
        std::string bytes;
        std::string status;
    } cases[] = {
        {"garbage bytes",
         std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"headers over 8 KB",
         "GET / HTTP/1.1\r\nHost: x\r\nX-Fill: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a declared body over 16 KB",
         "POST /api/join HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
         "Content-Length: 1000000\r\n\r\n{",
         "HTTP/1.1 413 Payload Too Large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server.Port());
        client.Send(c.bytes);
        const std::string response = client.ReadToEnd();
        EXPECT_EQ(StatusLine(response), c.status);
        EXPECT_NE(response.find("\"error\""), std::string::npos) << response;
    }
    EXPECT_EQ(server.Browser().Get("/").status, 200);
}

// A client that starts a request and never finishes it is cut off once the
// read time is over, while others are served meanwhile.
TEST(ClassServerUnderAttack, SlowClientIsClosedAfterTheReadTimeout) {
    tiklar::ServerLimits limits = RunningServer::TestLimits();
    limits.readTimeout = std::chrono::milliseconds(400);
    RunningServer server(limits);
    // Before the connection: the server's read time starts once it is accepted.
    const auto start = std::chrono::steady_clock::now();
    RawClient slow(server.Port());
    slow.Send("GET / HTTP/1.1\r\nHost: x\r\n");
    EXPECT_EQ(server.Browser().Get("/").status, 200);
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        slow.Send("X-Drip: 1\r\n");
    }
    EXPECT_EQ(slow.ReadToEnd(), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, limits.readTimeout);
    EXPECT_LT(waited, std::chrono::seconds(5));
}

// Idle connections up to the cap are held; the next is told the server is
// busy; and a real request still gets through once one of them goes.
TEST(ClassServerUnderAttack, AThousandConnectionsDoNotStopIt) {
    tiklar::ServerLimits limits = RunningServer::TestLimits();
    limits.readTimeout = std::chrono::seconds(30);
    limits.maxConnections = 1000;
    RunningServer server(limits);
    std::vector<std::unique_ptr<RawClient>> idle;
    // From four addresses, as from four machines, so that they need a quarter
    // as many local ports of this one.
    const char* const from[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    for (int i = 0; i < 1000; ++i)
        idle.push_back(std::make_unique<RawClient>(server.Port(), from[i % 4]));
    // The server has taken them all once a request on the last one is answered.
    idle.back()->Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string head;
    boost::asio::read_until(idle.back()->socket, boost::asio::dynamic_buffer(head), "\r\n\r\n");
    EXPECT_EQ(StatusLine(head), "HTTP/1.1 200 OK");

    RawClient refused(server.Port());
    const std::string busy = refused.ReadToEnd();
    EXPECT_EQ(StatusLine(busy), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(busy.find("Сервер занят"), std::string::npos);

    // The server notices the closed ones a moment later; it gets 10 s.
    idle.resize(10);
    int status = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         (status = server.Browser().Get("/teacher").status) == 503 &&
         std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(status, 200);
}

// Stopping while browsers keep connecting closes the port at once: the next
// connection is refused, and the requests taken meanwhile were answered.
TEST(ClassServerUnderAttack, StoppingWhileBrowsersConnectClosesThePortAtOnce) {
    tiklar::testing::TemporaryFolder folder;
    const auto storage = tiklar::testing::OpenTestData(tiklar::testing::NewTestData(folder.Path()));
    boost::asio::io_context io(RunningServer::kThreads);
    tiklar::ClassApi api(*storage);
    tiklar::HttpServer server(io, api,
                              tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    const unsigned short port = server.Port();
    std::vector<std::thread> threads;
    for (int at = 0; at < RunningServer::kThreads; ++at)
        threads.emplace_back([&io] { io.run(); });

    std::atomic<bool> stopping = false;
    std::atomic<int> answered = 0;
    std::atomic<int> unanswered = 0;
    std::vector<std::thread> browsers;
    for (int at = 0; at < 4; ++at)
        browsers.emplace_back([&] {
            while (!stopping) {
                try {
                    RawClient client(port);
                    client.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
                    const std::string status = StatusLine(client.ReadToEnd());
                    ++(status == "HTTP/1.1 200 OK" ? answered : unanswered);
                } catch (const boost::system::system_error&) {
                    // Refused once the port is closed.
                }
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.Stop();
    boost::system::error_code refused;
    tcp::socket late(io);
    late.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), refused);
    stopping = true;
    for (std::thread& browser : browsers)
        browser.join();
    io.stop();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(answered, 20) << "the browsers were not served in 30 s";
    EXPECT_EQ(refused, boost::asio::error::connection_refused);
}

} // namespace
