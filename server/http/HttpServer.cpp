#include "HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace tiklar {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct HttpServer::Shared {
    Shared(asio::io_context& io, RequestHandler& api, ServerLimits limits, TrustedProxies proxies)
        : io(io), api(api), limits(limits), proxies(std::move(proxies)), acceptor(io), retry(io),
          drain(io) {}
    asio::io_context& io;
    RequestHandler& api;
    ServerLimits limits;
    TrustedProxies proxies;
    // The acceptor and its retry are used by whichever io thread finishes an
    // accept, and by Stop on any thread: they are touched under this lock.
    std::mutex accepting;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    asio::steady_timer drain;
    std::atomic<int> connections = 0;
    // Requests handed to the API whose response is not written yet; once
    // stopping, no more are taken.
    std::atomic<int> answering = 0;
    std::atomic<bool> stopping = false;
};

namespace {

HttpResponse Refusal(http::status status, std::string_view message) {
    HttpResponse response = ErrorResponse(status, message);
    AddSecurityHeaders(response);
    response.keep_alive(false);
    return response;
}

// One client connection: reads a request within the limits, answers it, and
// reads the next while the client keeps the connection alive.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared)
        : stream_(std::move(socket)), shared_(std::move(shared)),
          buffer_(shared_->limits.headerBytes + shared_->limits.bodyBytes) {
        ++shared_->connections;
        beast::error_code error;
        const tcp::endpoint peer = stream_.socket().remote_endpoint(error);
        if (!error)
            peer_ = peer.address();
    }
    ~Connection() { --shared_->connections; }

    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
        parser_->body_limit(shared_->limits.bodyBytes);
        stream_.expires_after(shared_->limits.readTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             self->OnRead(error);
                         });
    }

    // Tells the client why it cannot be served now, and closes.
    void Refuse(HttpResponse response) { Write(std::move(response)); }

    // Reads the first request, or refuses the connection, on its strand.
    void Start(bool full) {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this(), full] {
            if (full)
                self->Refuse(Refusal(http::status::service_unavailable,
                                     "Сервер занят: слишком много подключений. "
                                     "Обновите страницу через минуту."));
            else
                self->Read();
        });
    }

private:
    void OnRead(beast::error_code error) {
        if (error == http::error::end_of_stream || error == beast::error::timeout ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted)
            return Close();
        if (error == http::error::body_limit)
            return Refuse(Refusal(http::status::payload_too_large,
                                  "Запрос слишком велик: не больше " +
                                      SizeText(shared_->limits.bodyBytes) + "."));
        if (error == http::error::header_limit)
            return Refuse(Refusal(http::status::request_header_fields_too_large,
                                  "Заголовки запроса слишком велики."));
        if (error)
            return Refuse(
                Refusal(http::status::bad_request, "Запрос не удалось прочитать: это не HTTP."));
        // Counted before stopping is looked at, as StopWhenAnswered sets it
        // before it looks at the count: a request is either taken and waited
        // for, or not taken at all.
        ++shared_->answering;
        if (shared_->stopping) {
            --shared_->answering;
            return stream_.close();
        }
        answering_ = true;
        request_ = parser_->release();
        client_ = ClientAddress(request_, peer_, shared_->proxies);
        // The response may come from another thread (the writer's, say): it is
        // written on this connection's strand. Until then the io_context has
        // work to wait for, even when the acceptor has stopped and no other
        // connection is open.
        auto strand =
            asio::prefer(stream_.get_executor(), asio::execution::outstanding_work.tracked);
        shared_->api.Handle(
            request_, client_, [self = shared_from_this(), strand](HttpResponse response) {
                response.keep_alive(self->request_.keep_alive());
                asio::post(strand, [self, response = std::move(response)]() mutable {
                    self->Write(std::move(response));
                });
            });
    }

    void Write(HttpResponse response) {
        response_ = std::move(response);
        response_.prepare_payload();
        stream_.expires_after(shared_->limits.writeTimeout);
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (self->answering_) {
                                  self->answering_ = false;
                                  --self->shared_->answering;
                              }
                              if (error || !self->response_.keep_alive())
                                  return self->Close();
                              self->Read();
                          });
    }

    // Ends the sending side first and reads what the client still sends for a
    // moment, so that a refusal reaches a client that is not done writing
    // instead of being cut off by a reset.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(1));
        Drain();
    }

    void Drain() {
        stream_.async_read_some(asio::buffer(drain_),
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    if (error)
                                        return self->stream_.close();
                                    self->Drain();
                                });
    }

    beast::tcp_stream stream_;
    std::shared_ptr<HttpServer::Shared> shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    HttpResponse response_;
    asio::ip::address peer_;
    std::string client_;
    bool answering_ = false; // a request of this connection is counted in answering
    std::array<char, 4096> drain_{};
};

// Under the accepting lock.
void Accept(const std::shared_ptr<HttpServer::Shared>& shared) {
    shared->acceptor.async_accept(
        asio::make_strand(shared->io), [shared](beast::error_code error, tcp::socket socket) {
            const std::lock_guard lock(shared->accepting);
            if (error == asio::error::operation_aborted || !shared->acceptor.is_open())
                return;
            if (!error) {
                const bool full = shared->connections >= shared->limits.maxConnections;
                std::make_shared<Connection>(std::move(socket), shared)->Start(full);
                return Accept(shared);
            }
            // A failed accept (too many open files) must not end the accepting,
            // nor spin: it is tried again a little later.
            shared->retry.expires_after(std::chrono::milliseconds(50));
            shared->retry.async_wait([shared](beast::error_code waitError) {
                const std::lock_guard lock(shared->accepting);
                if (!waitError && shared->acceptor.is_open())
                    Accept(shared);
            });
        });
}

// Calls done once nothing is being answered, or at the deadline.
void WhenAnswered(const std::shared_ptr<HttpServer::Shared>& shared,
                  std::chrono::steady_clock::time_point deadline, std::function<void()> done) {
    if (shared->answering == 0 || std::chrono::steady_clock::now() >= deadline)
        return done();
    shared->drain.expires_after(std::chrono::milliseconds(5));
    shared->drain.async_wait([shared, deadline, done = std::move(done)](beast::error_code) mutable {
        WhenAnswered(shared, deadline, std::move(done));
    });
}

} // namespace

HttpServer::HttpServer(asio::io_context& io, RequestHandler& api, const tcp::endpoint& at,
                       ServerLimits limits, TrustedProxies proxies)
    : shared_(std::make_shared<Shared>(io, api, limits, std::move(proxies))) {
    tcp::acceptor& acceptor = shared_->acceptor;
    acceptor.open(at.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(at);
    acceptor.listen(asio::socket_base::max_listen_connections);
    const std::lock_guard lock(shared_->accepting);
    Accept(shared_);
}

HttpServer::~HttpServer() {
    Stop();
}

unsigned short HttpServer::Port() const {
    const std::lock_guard lock(shared_->accepting);
    return shared_->acceptor.local_endpoint().port();
}

void HttpServer::Stop() {
    const std::lock_guard lock(shared_->accepting);
    beast::error_code ignored;
    shared_->acceptor.close(ignored);
    shared_->retry.cancel();
}

void HttpServer::StopWhenAnswered(std::chrono::milliseconds deadline, std::function<void()> done) {
    Stop();
    shared_->stopping = true;
    WhenAnswered(shared_, std::chrono::steady_clock::now() + deadline, std::move(done));
}

} // namespace tiklar
