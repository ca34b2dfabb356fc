#pragma once

#include <boost/asio/thread_pool.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ApiPart.h"
#include "EmbeddedPages.h"
#include "HttpMessages.h"
#include "JournalApi.h"
#include "StudentApi.h"
#include "TeacherApi.h"

namespace tiklar {

// The script under /assets/ that the server writes itself: the languages'
// names, which the pages read before display.js.
inline constexpr std::string_view kLanguagesScriptName = "languages.js";
// And the texts of the teacher's live table that the server also writes.
inline constexpr std::string_view kClassTextsScriptName = "classTexts.js";

// What is wrong with the pages, in Russian: an HTML page that names a limit
// the server does not know, which it could not serve. Empty when they are
// fine; the program checks its own before it serves anything.
std::string PagesFault(std::span<const EmbeddedPage> pages = EmbeddedPages());

// The class server's routes: a table of method, path, who may call it and
// the handler, each handler a small function over the call and the storage,
// in the part of the API it belongs to (StudentApi, TeacherApi); the pages
// are served here.
// Any number of io threads may call it at once: it hands each request to a
// thread of its own pool, which may wait for the storage, so that the io
// threads never wait for the disk or the database. The password hash, which
// is slow on purpose, is computed on a thread of its own.
class ClassApi : public RequestHandler, ApiPart {
public:
    // The threads that wait for the storage while requests are served.
    static constexpr int kDefaultWorkers = 8;

    explicit ClassApi(ClassStorage& storage, ClassClock clock = SystemClock,
                      int workers = kDefaultWorkers);
    ~ClassApi();

    void Handle(const HttpRequest& request, const std::string& peer, Reply reply) override;

    // This machine's addresses on the network, as "http://192.168.1.10:8080/",
    // shown to the teacher when the teacher's own browser uses the loopback.
    void SetMachineAddresses(std::vector<std::string> addresses) {
        teacher_.SetMachineAddresses(std::move(addresses));
    }

    using Handler = ApiHandler;
    struct Route {
        http::verb method;
        std::string_view pattern; // segments; {id} a number, {name} any one segment
        Access access;
        Handler handler;
    };

private:
    void HandleNow(const HttpRequest& request, const std::string& peer, const Reply& reply);
    std::optional<HttpResponse> Admit(const Route& route, ApiCall& call);
    std::optional<HttpResponse> ReadBody(ApiCall& call);

    HttpResponse StudentPage(ApiCall& call);
    HttpResponse TeacherPage(ApiCall& call);
    HttpResponse Asset(ApiCall& call);

    std::vector<Route> routes_;
    boost::asio::thread_pool work_;
    boost::asio::thread_pool hashing_{1};
    StudentApi student_;
    TeacherApi teacher_;
    JournalApi journal_;
};

} // namespace tiklar
