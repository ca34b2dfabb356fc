#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "ClassLimits.h"
#include "ClientAddress.h"
#include "HttpMessages.h"

namespace tiklar {

// Accepts connections on one address and hands each request to its handler. Any
// number of threads may run the io_context: each connection's work runs on a
// strand of its own, one piece at a time.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, RequestHandler& api,
               const boost::asio::ip::tcp::endpoint& at, ServerLimits limits = {},
               TrustedProxies proxies = {});
    ~HttpServer();

    // The port it listens on, also when it was given port 0.
    unsigned short Port() const;
    // Stops accepting; connections that are open end by themselves.
    void Stop();
    // Stops accepting and taking requests, then calls done (on an io thread)
    // once every request taken has had its response written, or after the
    // deadline: what was done for a request is also told to its client.
    void StopWhenAnswered(std::chrono::milliseconds deadline, std::function<void()> done);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace tiklar
