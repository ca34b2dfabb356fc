#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <memory>

#include "ClassApi.h"

namespace tiklar {

// What one connection may take, set where it is read.
struct ServerLimits {
    std::size_t bodyBytes = 16 * 1024;
    std::size_t headerBytes = 8 * 1024;
    // A request must arrive whole within this time, and a kept-alive
    // connection that sends nothing is closed after it.
    std::chrono::milliseconds readTimeout{15000};
    std::chrono::milliseconds writeTimeout{15000};
    // Beyond it a new connection is told to come back later and closed.
    int maxConnections = 2000;
};

// Accepts connections on one address and hands each request to the API;
// everything runs on the io_context's thread.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, ClassApi& api, const boost::asio::ip::tcp::endpoint& at,
               ServerLimits limits = {});
    ~HttpServer();

    // The port it listens on, also when it was given port 0.
    unsigned short Port() const;
    // Stops accepting; connections that are open end by themselves.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace tiklar
