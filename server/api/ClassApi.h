#pragma once

#include <boost/asio/thread_pool.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassLimits.h"
#include "ClassStorage.h"
#include "HttpMessages.h"

namespace tiklar {

// What a request is told when the data cannot be read or written.
inline constexpr const char* kStorageFailedText =
    "Сервер не смог прочитать или записать данные. Попробуйте ещё раз через минуту; если не "
    "выйдет, сообщите учителю.";

inline constexpr const char* kAttemptCookie = "tiklar_attempt";
inline constexpr const char* kJoinCookie = "tiklar_join";
inline constexpr const char* kSessionCookie = "tiklar_session";
// A browser the teacher logged in from: its failed logins are counted apart
// from those of its address, which the students' machines may share.
inline constexpr const char* kTeacherBrowserCookie = "tiklar_teacher";
// A student's browser: it lists the student's earlier works begun in it.
inline constexpr const char* kStudentBrowserCookie = "tiklar_student";

// Percent-encoded for Content-Disposition's filename*=UTF-8''.
std::string EncodedFileName(const std::string& name);
// The surname, name and class of a request's JSON object, checked as at a
// join; the Russian message naming the field when one is not fit, else empty.
std::string StudentFields(const nlohmann::json& body, Student& student);

// The script under /assets/ that the server writes itself: the languages'
// names, which the pages read before display.js.
inline constexpr std::string_view kLanguagesScriptName = "languages.js";

// A teacher's session ends after 12 hours without a request.
inline constexpr int64_t kSessionIdleLimit = 12 * 60 * 60;

// Seconds since 1970, UTC; tests pass a clock of their own.
using ClassClock = std::function<int64_t()>;
int64_t SystemClock();

// Who may call a route.
enum class Access {
    Anyone,
    Student, // holds the cookie of an attempt
    Teacher, // holds the cookie of a session
};

// What a handler is given: the request and what the dispatch already made of it.
struct ApiCall {
    const HttpRequest& request;
    const std::string& peer;        // the caller's address
    std::vector<int64_t> ids;       // the {id} parts of the path
    std::string name;               // the {name} part of the path
    nlohmann::json body;            // a POST's JSON object
    std::string token;              // the caller's cookie (attempt or session)
    std::optional<Attempt> attempt; // a student's own attempt
};

// The class server's routes: a table of method, path, who may call it and
// the handler, each handler a small function over the call and the storage.
// Any number of io threads may call it at once: it hands each request to a
// thread of its own pool, which may wait for the storage, so that the io
// threads never wait for the disk or the database. The password hash, which
// is slow on purpose, is computed on a thread of its own.
class ClassApi : public RequestHandler {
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
        addresses_ = std::move(addresses);
    }

    using Handler = std::function<void(ApiCall&, const Reply&)>;
    struct Route {
        http::verb method;
        std::string_view pattern; // segments; {id} a number, {name} any one segment
        Access access;
        Handler handler;
    };

private:
    template <HttpResponse (ClassApi::*handler)(ApiCall&)> Handler Now();
    void HandleNow(const HttpRequest& request, const std::string& peer, const Reply& reply);
    std::optional<HttpResponse> Admit(const Route& route, ApiCall& call);
    std::optional<HttpResponse> ReadBody(ApiCall& call);

    HttpResponse StudentPage(ApiCall& call);
    HttpResponse TeacherPage(ApiCall& call);
    HttpResponse Asset(ApiCall& call);

    HttpResponse Join(ApiCall& call);
    HttpResponse JoinStatus(ApiCall& call);
    HttpResponse GetAttempt(ApiCall& call);
    void Answer(ApiCall& call, const Reply& reply);
    HttpResponse Finish(ApiCall& call);

    void Login(ApiCall& call, const Reply& reply);
    void LoginChecked(const std::string& limitKey, const std::string& browserToken, int64_t asked,
                      bool matches, const Reply& reply);
    std::string LoginLimitKey(const ApiCall& call, std::string& browserToken);
    HttpResponse Logout(ApiCall& call);
    HttpResponse Session(ApiCall& call);
    HttpResponse ListWorks(ApiCall& call);
    HttpResponse CreateWork(ApiCall& call);
    HttpResponse WorkTable(ApiCall& call);
    HttpResponse RepeatWork(ApiCall& call);
    HttpResponse ArchiveWork(ApiCall& call);
    HttpResponse JoinQrCode(ApiCall& call);
    HttpResponse CloseWork(ApiCall& call);
    HttpResponse ReopenWork(ApiCall& call);
    HttpResponse ShowResults(ApiCall& call);
    HttpResponse PrintVariants(ApiCall& call);
    HttpResponse AllowRequest(ApiCall& call);
    HttpResponse DenyRequest(ApiCall& call);
    HttpResponse ResultsCsv(ApiCall& call);

    HttpResponse ListClasses(ApiCall& call);
    HttpResponse ClassJournal(ApiCall& call);
    HttpResponse ClassChart(ApiCall& call);
    HttpResponse ClassJournalCsvFile(ApiCall& call);
    HttpResponse ClassJournalPrint(ApiCall& call);
    HttpResponse StudentJournal(ApiCall& call);
    HttpResponse StudentChart(ApiCall& call);
    HttpResponse MergeStudent(ApiCall& call);
    HttpResponse SplitStudent(ApiCall& call);
    HttpResponse RenameStudent(ApiCall& call);

    HttpResponse AddWork(const WorkDraft& draft);
    void EndIfTimeOver(const Work& work, Attempt& attempt);
    std::vector<AttemptAnswers> WorkAnswers(const Work& work);
    HttpResponse SetClosed(ApiCall& call, bool closed);
    HttpResponse Decide(ApiCall& call, bool allow);
    HttpResponse AttemptCookie(const std::string& token, const std::string& browserToken = {});
    // The browser's own token, a new one when it holds none.
    std::string StudentBrowser(const ApiCall& call, bool& isNew);
    HttpResponse AskToContinue(ApiCall& call, const Work& work, const Attempt& earlier);

    // nullopt while the limit allows one more event under the key; else a
    // 429 that says the message and when to try again, in words and in
    // Retry-After.
    std::optional<HttpResponse> Limited(const RateLimit& limit, const std::string& key,
                                        std::string_view message);
    // The same, and the event is counted at once when the limit allows it:
    // requests at the same moment, on this server or another, take their turns.
    std::optional<HttpResponse> Take(const RateLimit& limit, const std::string& key,
                                     std::string_view message, int64_t now);

    ClassStorage& storage_;
    ClassClock clock_;
    std::vector<Route> routes_;
    std::vector<std::string> addresses_;
    boost::asio::thread_pool work_;
    boost::asio::thread_pool hashing_{1};
};

} // namespace tiklar
