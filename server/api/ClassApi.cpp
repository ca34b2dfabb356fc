/*
 * Answers HTTP requests from a route table that ties a method and a path pattern to a handler.
 * Handle picks the thread: pages and assets are answered on the caller's, the rest in the work_
 * pool. HandleNow then finds the route, lets Admit check the caller and read a POST's body, and
 * calls the handler; refusals, errors and results all leave through one function that adds the
 * common headers. The student, teacher and journal parts work on the same storage, and the
 * teacher's part also gets the two pools.
 */
#include "ClassApi.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>

#include "ApiFields.h"
#include "ClassLimits.h"
#include "EmbeddedPages.h"
#include "InputText.h"
#include "Languages.h"
#include "ResultsTable.h"
#include "Secrets.h"
#include "StepFrameJson.h"

namespace tiklar {

namespace {

// Matches the path (without its query) against the pattern, segment by
// segment; {id} takes a whole number, {name} any one segment.
bool MatchPath(std::string_view pattern, std::string_view path, ApiCall& call) {
    // One call is tried against many patterns, and a failed try may already have stored an id. For
    // /api/teacher/works/5/close the pattern /api/teacher/works/{id} takes the 5 before it fails;
    // without this line the right pattern would then end with 5 twice.
    call.ids.clear();
    for (;;) {
        // Both must run out together, so /teacher/ with a slash at the end does not match
        // /teacher.
        if (pattern.empty() || path.empty())
            return pattern.empty() && path.empty();
        if (pattern.front() != '/' || path.front() != '/')
            return false;
        pattern.remove_prefix(1);
        path.remove_prefix(1);
        // With no further slash find gives npos, and substr then takes all that is left.
        const std::string_view want = pattern.substr(0, pattern.find('/'));
        const std::string_view have = path.substr(0, path.find('/'));
        pattern.remove_prefix(want.size());
        path.remove_prefix(have.size());
        if (want == "{id}") {
            // At most 15 digits always fit in int64_t, so stoll below cannot throw for a number
            // out of range. Signs are refused, while leading zeros pass: 007 is read as 7.
            if (have.empty() || have.size() > 15 ||
                have.find_first_not_of("0123456789") != std::string_view::npos)
                return false;
            call.ids.push_back(std::stoll(std::string(have)));
        } else if (want == "{name}") {
            if (have.empty())
                return false;
            call.name = have;
        } else if (want != have) {
            return false;
        }
    }
}

// The result is a view into the request's own target, so it must not outlive the request.
// /api/works?a=1 gives /api/works.
std::string_view PathOf(const HttpRequest& request) {
    const std::string_view target(request.target().data(), request.target().size());
    return target.substr(0, target.find('?'));
}

// The pages as served: the HTML ones with the server's limits filled in,
// once, when they are first asked for.
const std::map<std::string_view, std::string>& ServedPages() {
    // The initialisation of a static local runs once even when several threads get here together,
    // and the map is only read afterwards. Its keys are views of the page names, which must last
    // as long as the map.
    static const std::map<std::string_view, std::string> pages = [] {
        std::map<std::string_view, std::string> served;
        for (const EmbeddedPage& page : EmbeddedPages())
            served[page.name] =
                page.name.ends_with(".html") ? FillLimits(page.bytes) : std::string(page.bytes);
        return served;
    }();
    return pages;
}

// The name is only compared with the names in the list, and an unknown one gets the not-found
// page. The call of at() finds its entry because the map is built from the same list.
HttpResponse EmbeddedFile(std::string_view name) {
    for (const EmbeddedPage& page : EmbeddedPages())
        if (page.name == name)
            return ContentResponse(http::status::ok, page.contentType, ServedPages().at(name));
    return NotFoundPage();
}

// The pages' list of languages, written from the engine's own table, so that
// they name every language as the trainer does and in its order.
std::string LanguagesScript() {
    // Starting from array() makes an empty table come out as [] and not as null. dump() quotes and
    // escapes the names, so they can stand in the script as they are.
    nlohmann::json names = nlohmann::json::array();
    for (const LanguageRow& language : kLanguages)
        names.push_back(language.name);
    return "'use strict';\n// Written by the server from its table of languages.\n"
           "const LANGUAGE_NAMES = " +
           names.dump() + ";\n";
}

// The texts of the class pages that the C++ also has: the live table's
// columns, from the list the CSV takes its own from, its idle mark, from the
// limit the table marks by, and the step view's texts, the window's own.
std::string ClassTextsScript() {
    // The minutes of the idle mark are rounded down: a limit of 330 seconds would read as 5. The
    // step texts are parsed first so that they are nested as an object; otherwise the page would
    // get them as one long string.
    const nlohmann::json texts = {
        {"studentColumns", LiveTableColumns(kStudentColumns)},
        {"totalColumns", LiveTableColumns(kTotalColumns)},
        {"idleMark", "нет ответа " + std::to_string(kIdleSeconds / 60) + " мин"},
        {"steps", nlohmann::json::parse(StepTextsJson())},
    };
    return "'use strict';\n// Written by the server from its own lists and limits.\n"
           "const CLASS_TEXTS = " +
           texts.dump() + ";\n";
}

} // namespace

// Looks only at the HTML pages, the ones FillLimits is applied to, and reports the first unknown
// value it meets. An empty result means that every limit named there is known.
std::string PagesFault(std::span<const EmbeddedPage> pages) {
    for (const EmbeddedPage& page : pages) {
        if (!page.name.ends_with(".html"))
            continue;
        if (const std::string unknown = UnknownLimit(page.bytes); !unknown.empty())
            return "страница " + std::string(page.name) + " называет значение " + unknown +
                   ", которого сервер не знает: программа собрана с ошибкой.";
    }
    return {};
}

// The clock parameter is moved into the base class, so the parts must be given clock_ and not the
// parameter, which is left empty-handed by then. The routes keep this and pointers to the member
// parts, so the object has to stay where it was built.
ClassApi::ClassApi(ClassStorage& storage, ClassClock clock, int workers)
    : ApiPart(storage, std::move(clock)), work_(static_cast<std::size_t>(workers)),
      student_(storage, clock_), teacher_(storage, clock_, work_, hashing_),
      journal_(storage, clock_) {
    using enum Access;
    using http::verb;
    StudentApi* const student = &student_;
    TeacherApi* const teacher = &teacher_;
    JournalApi* const journal = &journal_;
    // The first route that fits both path and method is taken. Now suits the handlers that return
    // their response; Answer and Login are given the reply itself, so they need not answer before
    // they return. Ids are stored in path order: /teacher/works/7/print/3 gives 7 and then 3.
    routes_ = {
        {verb::get, "/", Anyone, Now<&ClassApi::StudentPage>(this)},
        {verb::get, "/teacher", Anyone, Now<&ClassApi::TeacherPage>(this)},
        {verb::get, "/assets/{name}", Anyone, Now<&ClassApi::Asset>(this)},

        {verb::post, "/api/join", Anyone, Now<&StudentApi::Join>(student)},
        {verb::get, "/api/join/status", Anyone, Now<&StudentApi::JoinStatus>(student)},
        {verb::get, "/api/attempt", Student, Now<&StudentApi::GetAttempt>(student)},
        {verb::post, "/api/answer", Student,
         [this](ApiCall& call, const Reply& reply) { student_.Answer(call, reply); }},
        {verb::post, "/api/finish", Student, Now<&StudentApi::Finish>(student)},
        {verb::get, "/api/works", Anyone, Now<&StudentApi::HeldWorks>(student)},
        {verb::post, "/api/works/open", Anyone, Now<&StudentApi::OpenHeldWork>(student)},

        {verb::post, "/api/teacher/login", Anyone,
         [this](ApiCall& call, const Reply& reply) { teacher_.Login(call, reply); }},
        {verb::post, "/api/teacher/logout", Teacher, Now<&TeacherApi::Logout>(teacher)},
        {verb::get, "/api/teacher/session", Teacher, Now<&TeacherApi::Session>(teacher)},
        {verb::get, "/api/teacher/works", Teacher, Now<&TeacherApi::ListWorks>(teacher)},
        {verb::post, "/api/teacher/works", Teacher, Now<&TeacherApi::CreateWork>(teacher)},
        {verb::get, "/api/teacher/works/{id}", Teacher, Now<&TeacherApi::WorkTable>(teacher)},
        {verb::post, "/api/teacher/works/{id}/close", Teacher,
         Now<&TeacherApi::CloseWork>(teacher)},
        {verb::post, "/api/teacher/works/{id}/reopen", Teacher,
         Now<&TeacherApi::ReopenWork>(teacher)},
        {verb::post, "/api/teacher/works/{id}/results", Teacher,
         Now<&TeacherApi::ShowResults>(teacher)},
        {verb::post, "/api/teacher/works/{id}/repeat", Teacher,
         Now<&TeacherApi::RepeatWork>(teacher)},
        {verb::post, "/api/teacher/works/{id}/archive", Teacher,
         Now<&TeacherApi::ArchiveWork>(teacher)},
        {verb::get, "/api/teacher/works/{id}/qr.svg", Teacher,
         Now<&TeacherApi::JoinQrCode>(teacher)},
        {verb::get, "/teacher/works/{id}/print", Teacher, Now<&TeacherApi::PrintVariants>(teacher)},
        {verb::get, "/teacher/works/{id}/print/{id}", Teacher,
         Now<&TeacherApi::PrintVariants>(teacher)},
        {verb::get, "/api/teacher/works/{id}/results.csv", Teacher,
         Now<&TeacherApi::ResultsCsv>(teacher)},
        {verb::post, "/api/teacher/requests/{id}/allow", Teacher,
         Now<&TeacherApi::AllowRequest>(teacher)},
        {verb::post, "/api/teacher/requests/{id}/deny", Teacher,
         Now<&TeacherApi::DenyRequest>(teacher)},
        {verb::get, "/api/teacher/classes", Teacher, Now<&JournalApi::ListClasses>(journal)},
        {verb::get, "/api/teacher/classes/{id}", Teacher, Now<&JournalApi::ClassJournal>(journal)},
        {verb::get, "/api/teacher/classes/{id}/chart.svg", Teacher,
         Now<&JournalApi::ClassChart>(journal)},
        {verb::get, "/api/teacher/classes/{id}/journal.csv", Teacher,
         Now<&JournalApi::ClassJournalCsvFile>(journal)},
        {verb::get, "/teacher/classes/{id}/print", Teacher,
         Now<&JournalApi::ClassJournalPrint>(journal)},
        {verb::get, "/api/teacher/students/{id}", Teacher,
         Now<&JournalApi::StudentJournal>(journal)},
        {verb::get, "/api/teacher/students/{id}/chart.svg", Teacher,
         Now<&JournalApi::StudentChart>(journal)},
        {verb::post, "/api/teacher/students/{id}/merge", Teacher,
         Now<&JournalApi::MergeStudent>(journal)},
        {verb::post, "/api/teacher/students/{id}/split", Teacher,
         Now<&JournalApi::SplitStudent>(journal)},
        {verb::post, "/api/teacher/students/{id}/rename", Teacher,
         Now<&JournalApi::RenameStudent>(journal)},
    };
}

// Tasks in the pools use this object and its storage, so they must be over before the members go.
// hashing_ is joined first, while work_ still runs and can take whatever those tasks post to it.
// The storage's queue is finished last, when the pools can add nothing more.
ClassApi::~ClassApi() {
    hashing_.join();
    work_.join();
    // Their replies go out through the io_context, which outlives this.
    storage_.FinishQueued();
}

void ClassApi::Handle(const HttpRequest& request, const std::string& peer, Reply reply) {
    // The pages and their assets need no storage: the io thread answers them
    // at once, without a hand-off to the pool and back.
    const std::string_view path = PathOf(request);
    // Only GET takes this short way. A POST to / goes through the pool and is refused there with
    // 405.
    if (request.method() == http::verb::get &&
        (path == "/" || path == "/teacher" || path.starts_with("/assets/")))
        return HandleNow(request, peer, reply);
    // The request and the peer belong to the connection, which the reply
    // keeps alive until it is called.
    boost::asio::post(work_, [this, &request, &peer, reply = std::move(reply)] {
        HandleNow(request, peer, reply);
    });
}

void ClassApi::HandleNow(const HttpRequest& request, const std::string& peer, const Reply& reply) {
    // The reply is captured by value, so a handler may keep its copy and answer after HandleNow
    // has returned. The headers are added here so that such late answers carry them too.
    const auto finish = [this, reply](HttpResponse response) {
        AddSecurityHeaders(response);
        // The pages count a time limit down by the server's clock.
        response.set(http::field::date, HttpDate(clock_()));
        reply(std::move(response));
    };
    // This lives on the stack of HandleNow: a handler that answers later must first copy or move
    // out what it needs.
    ApiCall call{request, peer, {}, {}, {}, {}, {}};
    const std::string_view path = PathOf(request);
    const Route* found = nullptr;
    bool pathKnown = false;
    for (const Route& route : routes_) {
        if (!MatchPath(route.pattern, path, call))
            continue;
        // The search goes on after a match with the wrong method, since one path may have several
        // routes: /api/teacher/works stands in the table for GET and again for POST. The flag then
        // tells a wrong method (405) from an unknown path (404).
        pathKnown = true;
        if (route.method == request.method()) {
            found = &route;
            break;
        }
    }
    if (!found) {
        if (pathKnown)
            return finish(ErrorResponse(http::status::method_not_allowed,
                                        "Такой запрос по этому адресу не принимается."));
        if (path.starts_with("/api/"))
            return finish(ErrorResponse(http::status::not_found, "Нет такого адреса."));
        return finish(NotFoundPage());
    }
    // Admit is inside the try as well, because it reads the storage. Only what is thrown before
    // the handler returns is caught here; work that a handler passes to another thread has to deal
    // with its own exceptions.
    try {
        if (std::optional<HttpResponse> refusal = Admit(*found, call))
            return finish(std::move(*refusal));
        found->handler(call, finish);
    } catch (const StorageError&) {
        finish(ErrorResponse(http::status::service_unavailable, kStorageFailedText));
    } catch (const std::exception&) {
        // Whatever went wrong with this request, the others are still served.
        finish(ErrorResponse(http::status::internal_server_error,
                             "На сервере произошла ошибка. Попробуйте ещё раз."));
    }
}

// Who the caller is, and whether a POST may change anything: a student or
// the teacher must send back the CSRF token of the cookie; a join or a login,
// which come before any cookie, must come from this server's own page.
std::optional<HttpResponse> ClassApi::Admit(const Route& route, ApiCall& call) {
    // The order matters: the caller is identified first, since the CSRF check needs call.token,
    // and the body is read last, so that a refused request is not parsed. An empty result lets the
    // handler run.
    const HttpRequest& request = call.request;
    if (route.access == Access::Student) {
        call.token = CookieValue(request, kAttemptCookie);
        // A missing or misshapen cookie is turned away without asking the storage, which is
        // searched by the token's hash and not by the token.
        if (LooksLikeToken(call.token))
            call.attempt = storage_.FindAttempt(TokenHash(call.token));
        // Asked only when no attempt has this token. The moved flag lets the page tell a work
        // continued elsewhere from one that was not started, as both answers are 401.
        if (!call.attempt && LooksLikeToken(call.token) &&
            storage_.AttemptMovedFrom(TokenHash(call.token)))
            return JsonResponse(
                http::status::unauthorized,
                {{"error", "Эта работа продолжена на другом устройстве."}, {"moved", true}});
        // Past this point call.attempt is set, so the handlers of Student routes may use it
        // without a test.
        if (!call.attempt)
            return ErrorResponse(http::status::unauthorized,
                                 "Работа не начата: введите код работы, фамилию, имя и класс.");
    }
    if (route.access == Access::Teacher) {
        call.token = CookieValue(request, kSessionCookie);
        if (!LooksLikeToken(call.token) ||
            !storage_.TouchSession(TokenHash(call.token), clock_(), kSessionIdleLimit)) {
            // The print pages are opened in the browser by their own address, so the teacher gets
            // a readable page with a link to the login instead of an API error.
            if (!PathOf(request).starts_with("/api/"))
                return ContentResponse(
                    http::status::unauthorized, "text/html; charset=utf-8",
                    "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                    "<title>Нужен вход учителя</title></head><body><h1>Нужен вход учителя</h1>"
                    "<p>Эта страница только для учителя. <a href=\"/teacher\">Войти</a>.</p>"
                    "</body></html>");
            return ErrorResponse(http::status::unauthorized,
                                 "Войдите как учитель: введите пароль.");
        }
    }
    // The checks below are for POST alone, and a GET handler finds call.body null. A route that
    // changes data on the caller's behalf therefore belongs under POST.
    if (route.method != http::verb::post)
        return std::nullopt;
    // These POSTs have no cookie token to derive a CSRF value from, so the origin stands in for
    // it. A request without an Origin header goes on, since not every client sends one.
    if (route.access == Access::Anyone) {
        const std::string_view origin = HeaderOf(request, "Origin");
        if (!origin.empty()) {
            // For an origin with the scheme http the mark is found at 4, so the host starts at 7;
            // it must equal Host exactly, port included. An origin of "null" has no mark and is
            // refused.
            const std::size_t scheme = origin.find("://");
            const std::string_view host = HeaderOf(request, "Host");
            if (scheme == std::string_view::npos || origin.substr(scheme + 3) != host)
                return ErrorResponse(http::status::forbidden,
                                     "Запрос пришёл не со страницы этого сервера.");
        }
    } else if (!SameSecret(HeaderOf(request, "X-CSRF-Token"), CsrfOf(call.token))) {
        // The page must send in a header the value that CsrfOf makes from the cookie's token. A
        // foreign page can get the browser to send a cookie, but not to add this header unless the
        // server agrees.
        return ErrorResponse(http::status::forbidden,
                             "Страница устарела: обновите её и повторите действие.");
    }
    return ReadBody(call);
}

std::optional<HttpResponse> ClassApi::ReadBody(ApiCall& call) {
    // Parameters are cut off, so "application/json; charset=utf-8" passes. The type is required
    // even when the body is empty. A plain HTML form cannot send it, which keeps forms on other
    // sites out.
    const std::string_view type = HeaderOf(call.request, "Content-Type");
    if (type.substr(0, type.find(';')) != "application/json")
        return ErrorResponse(http::status::unsupported_media_type,
                             "Запрос должен быть в формате JSON.");
    const std::string& body = call.request.body();
    // Checked before parsing because the parser would refuse such bytes too, and the caller would
    // then be told only that the JSON is bad.
    if (!IsValidUtf8(body))
        return ErrorResponse(http::status::bad_request,
                             "Текст запроса не в кодировке UTF-8: так его не прочитать.");
    // A POST that only says "do it" (close, allow, finish) may come without a body.
    call.body =
        body.empty() ? nlohmann::json::object() : nlohmann::json::parse(body, nullptr, false);
    // With exceptions switched off, parse marks bad input as discarded; a throw would end as a 500
    // in HandleNow. Arrays and bare values are refused as well, so handlers can count on an
    // object.
    if (call.body.is_discarded() || !call.body.is_object())
        return ErrorResponse(http::status::bad_request,
                             "Запрос не удалось прочитать: ожидался объект JSON.");
    return std::nullopt;
}

HttpResponse ClassApi::StudentPage(ApiCall&) {
    return EmbeddedFile("student.html");
}

HttpResponse ClassApi::TeacherPage(ApiCall&) {
    return EmbeddedFile("teacher.html");
}

HttpResponse ClassApi::Asset(ApiCall& call) {
    // The two generated scripts come before the embedded files, so an embedded file with either
    // name would not be served. They are put together anew for each request, while the pages are
    // filled in once and kept.
    if (call.name == kLanguagesScriptName)
        return ContentResponse(http::status::ok, "text/javascript; charset=utf-8",
                               LanguagesScript());
    if (call.name == kClassTextsScriptName)
        return ContentResponse(http::status::ok, "text/javascript; charset=utf-8",
                               ClassTextsScript());
    return EmbeddedFile(call.name);
}

} // namespace tiklar
