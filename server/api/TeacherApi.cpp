/*
 * Answers the teacher's requests: a handler checks the request's fields, reads or changes storage_
 * and builds a JSON, SVG, CSV or HTML response. Login alone replies later, through a callback: it
 * counts the try, moves to the hashing thread and comes back to the request pool, where
 * LoginChecked opens the session. Creating and repeating a work meet in AddWork, closing and
 * reopening in SetClosed, and the live table and the CSV take their answers from the same
 * WorkAnswers. Works, sessions and login counts are kept in storage_, not in this object.
 */
#include <boost/asio/post.hpp>

#include "ApiFields.h"
#include "ClassLimits.h"
#include "ClassTable.h"
#include "InputText.h"
#include "Language.h"
#include "LimitAddress.h"
#include "PrintPage.h"
#include "QrCodeSvg.h"
#include "ResultsTable.h"
#include "Secrets.h"
#include "StudentAddress.h"
#include "StudentName.h"
#include "TaskState.h"
#include "TeacherApi.h"

namespace tiklar {

namespace {

HttpResponse NoSuchWork() {
    return ErrorResponse(http::status::not_found, "Такой работы нет.");
}

// Used twice by SetClosed: when the work it has read already shows results, and when storage
// refuses to reopen it.
HttpResponse ResultsShownAlready() {
    return ErrorResponse(http::status::conflict,
                         "Результаты этой работы уже показаны ученикам: открыть её снова нельзя. "
                         "Дайте новую работу кнопкой «Повторить работу».");
}

} // namespace

// The password hash takes a tenth of a second and 64 MB on purpose, so it runs
// on the hashing thread, one at a time, and the students' requests never wait
// for it; the answer comes back to a thread of the request pool.
void TeacherApi::Login(ApiCall& call, const Reply& reply) {
    // The length is checked here, before anything is queued, so an overlong password never takes
    // up the hashing thread.
    const std::string* password = TextField(call.body, "password");
    if (!password || password->empty() || password->size() > kMaxPasswordBytes)
        return reply(ErrorResponse(http::status::bad_request, "Введите пароль."));
    // With no password set the login ends before the limit is touched, so such a try is not
    // counted as a failure.
    const std::optional<std::string> hash = storage_.PasswordHash();
    if (!hash)
        return reply(ErrorResponse(http::status::service_unavailable,
                                   "Пароль учителя не задан: запустите tiklar-class "
                                   "--set-password на компьютере учителя."));
    std::string browserToken;
    // browserToken is filled only when the key belongs to a known browser; it travels with the
    // login so that LoginChecked can renew that same token.
    const std::string key = LoginLimitKey(call, browserToken);
    // Counted as a failure before the password is checked, so that a burst of
    // guesses, on this server or another, cannot slip past the limit; a login
    // that succeeds takes its count back.
    const int64_t asked = clock_();
    // A refusal ends the login here, before the costly hash. The time in asked goes along to
    // LoginChecked, which needs the same value to take this count back.
    if (auto refusal = Take(kLoginFailures, key, "Слишком много неудачных попыток входа.", asked))
        return reply(std::move(*refusal));
    // The lambdas run after Login has returned, so they copy all they need: hash is a local, and
    // password only points to text held elsewhere. They also hold this, so the object must outlive
    // whatever is queued on both pools.
    boost::asio::post(
        hashing_, [this, hash = *hash, password = *password, key, browserToken, asked, reply]() {
            // Only the comparison runs on the hashing thread; storage and the reply wait for the
            // request pool, so the next login's hash is not held up by them.
            const bool matches = PasswordMatches(hash, password);
            boost::asio::post(work_, [this, key, browserToken, asked, matches, reply]() {
                // An exception that left a pool thread would end the whole program, and the
                // browser would get no answer, so a failure to store the login becomes a 503.
                try {
                    LoginChecked(key, browserToken, asked, matches, reply);
                } catch (const std::exception&) {
                    reply(ErrorResponse(http::status::service_unavailable,
                                        "Сервер не смог записать вход. Попробуйте ещё раз."));
                }
            });
        });
}

// A browser the teacher logged in from before has a limit of its own, so
// that failures from the students' machines behind the same address cannot
// keep the teacher out; any other browser shares its address's limit.
std::string TeacherApi::LoginLimitKey(const ApiCall& call, std::string& browserToken) {
    // The cookie alone proves nothing: its token must look like one, and its hash must have been
    // recorded by a successful login within kTeacherBrowserAge. An invented or expired token falls
    // through to the address's limit.
    const std::string held = CookieValue(call.request, kTeacherBrowserCookie);
    if (LooksLikeToken(held)) {
        // LoginChecked records the browser under this same text, prefix and hash together; change
        // one without the other and no browser is recognised.
        const std::string key = "browser " + TokenHash(held);
        if (storage_.CountEvents(kKnownTeacherBrowser, key, clock_() - kTeacherBrowserAge).count) {
            browserToken = held;
            return key;
        }
    }
    // browserToken is left as the caller passed it, empty, which tells LoginChecked to draw a new
    // one.
    return LimitAddress(call);
}

// The second half of Login, run on the request pool once the hash is compared. A wrong password
// returns at once and leaves the count made in Login standing as a failure.
void TeacherApi::LoginChecked(const std::string& limitKey, const std::string& browserToken,
                              int64_t asked, bool matches, const Reply& reply) {
    if (!matches)
        return reply(ErrorResponse(http::status::unauthorized, "Неверный пароль."));
    // The kind, key and time must be those Login counted with, so that this login's own count is
    // the one returned.
    storage_.ReturnEvent(kLoginFailures.kind, limitKey, asked);
    const int64_t now = clock_();
    // Storage is given only the token's hash, while the token itself goes to the browser in a
    // cookie; Logout therefore hashes it again to find the session.
    const std::string token = NewToken();
    storage_.AddSession(TokenHash(token), now, kSessionIdleLimit);
    // A known browser keeps its token and gets a fresh event, so its kTeacherBrowserAge runs from
    // the latest login, not the first.
    const std::string browser = browserToken.empty() ? NewToken() : browserToken;
    storage_.AddEvent(kKnownTeacherBrowser, "browser " + TokenHash(browser), now,
                      now - kTeacherBrowserAge);
    HttpResponse response = JsonResponse(http::status::ok, {{"csrf", CsrfOf(token)}});
    // insert adds a second Set-Cookie line; set would replace the first, and the browser would
    // lose one of the two cookies.
    response.insert(http::field::set_cookie, CookieHeader(kSessionCookie, token, std::nullopt));
    response.insert(http::field::set_cookie,
                    CookieHeader(kTeacherBrowserCookie, browser, kTeacherBrowserAge));
    reply(std::move(response));
}

// Ends the session in storage as well as in the browser, so a kept copy of the cookie no longer
// finds it. The known-browser cookie is left alone, and the next login from here still has its own
// limit.
HttpResponse TeacherApi::Logout(ApiCall& call) {
    storage_.RemoveSession(TokenHash(call.token));
    HttpResponse response = JsonResponse(http::status::ok, {{"loggedOut", true}});
    response.insert(http::field::set_cookie, CookieHeader(kSessionCookie, "", 0));
    return response;
}

// The value is computed from the session token just as at login, so a reloaded page can get it
// again without a new login.
HttpResponse TeacherApi::Session(ApiCall& call) {
    return JsonResponse(http::status::ok, {{"csrf", CsrfOf(call.token)}});
}

HttpResponse TeacherApi::ListWorks(ApiCall&) {
    // Made an array from the start: a default json value would be sent as null when there are no
    // works.
    nlohmann::json works = nlohmann::json::array();
    for (const Work& work : storage_.Works())
        works.push_back(WorkJson(work));
    return JsonResponse(http::status::ok, {{"works", works}});
}

namespace {

// A homework's due date, the class a work is given to, and whether it is
// aimed at each student's weak spots: each optional, a null as left out.
std::optional<HttpResponse> ReadWorkExtras(const nlohmann::json& body, WorkDraft& draft,
                                           int64_t now) {
    // The draft is filled field by field, so after a refusal it may be half changed and the caller
    // must drop it.
    const auto due = body.find("due");
    if (due != body.end() && !due->is_null()) {
        // A due date that is not a string gets the same refusal as text that cannot be read as a
        // time.
        const std::optional<int64_t> time =
            due->is_string() ? ReadIsoTime(due->get<std::string>()) : std::nullopt;
        if (!time)
            return ErrorResponse(http::status::bad_request,
                                 "Срок сдачи не прочитан: укажите дату и время.");
        // This relies on the time limit being in the draft already, so CreateWork has to read the
        // minutes before it calls this.
        if (draft.timeLimit)
            return ErrorResponse(http::status::bad_request,
                                 "Укажите что-то одно: время на работу или срок сдачи.");
        if (*time <= now)
            return ErrorResponse(http::status::bad_request,
                                 "Срок сдачи уже прошёл: укажите более позднюю дату.");
        // Times are in seconds, and the braces make the product 64-bit. If the limit were 7 days,
        // the latest due date would be now + 604800, that second included.
        if (*time > now + int64_t{kMaxDueDays} * 24 * 60 * 60)
            return ErrorResponse(http::status::bad_request,
                                 "Срок сдачи может быть не дальше чем через " +
                                     std::to_string(kMaxDueDays) + " дней.");
        draft.due = *time;
    }
    const auto given = body.find("class");
    if (given != body.end() && !given->is_null()) {
        // A class that is not a string is checked as an empty name.
        const FieldText field = CheckName(given->is_string() ? given->get<std::string>() : "",
                                          "Класс", kMaxNameCharacters);
        if (!field.error.empty())
            return ErrorResponse(http::status::bad_request, field.error);
        draft.className = field.value;
    }
    const auto aimed = body.find("aimed");
    if (aimed != body.end() && !aimed->is_null()) {
        if (!aimed->is_boolean())
            return ErrorResponse(http::status::bad_request,
                                 "Поле «aimed» должно быть true или false.");
        draft.aimed = aimed->get<bool>();
    }
    return std::nullopt;
}

} // namespace

// The fields are checked in turn and the first unfit one decides the refusal; nothing is stored
// before AddWork, so a refused request leaves no trace.
HttpResponse TeacherApi::CreateWork(ApiCall& call) {
    const std::string* title = TextField(call.body, "title");
    const FieldText field = CheckField(title ? *title : "", "Название", kMaxTitleCharacters);
    if (!field.error.empty())
        return ErrorResponse(http::status::bad_request, field.error);
    WorkDraft draft;
    draft.title = field.value;
    // The range is checked on the 64-bit number, so the cast to int below cannot cut a huge value
    // down to one that looks fit.
    const std::optional<int64_t> count = WholeField(call.body, "taskCount");
    if (!count || *count < 1 || *count > kMaxTaskCount)
        return ErrorResponse(http::status::bad_request, "Заданий в работе может быть от 1 до " +
                                                            std::to_string(kMaxTaskCount) + ".");
    draft.taskCount = static_cast<int>(*count);
    // -1 means that the student chooses the language; the others are indexes below kLanguageCount,
    // so with 5 languages -1 to 4 would pass.
    const std::optional<int64_t> lang = WholeField(call.body, "lang");
    if (!lang || *lang < -1 || *lang >= kLanguageCount)
        return ErrorResponse(http::status::bad_request,
                             "Выберите язык программы или «ученик выбирает».");
    draft.lang = static_cast<int>(*lang);
    const std::string* mode = TextField(call.body, "mode");
    if (!mode || (*mode != "training" && *mode != "test"))
        return ErrorResponse(http::status::bad_request,
                             "Режим работы должен быть «Тренировка» или «Контрольная».");
    // Only "test" and "training" get this far, so whatever is not "test" is a training.
    draft.mode = *mode == "test" ? WorkMode::Test : WorkMode::Training;
    // A missing or null limit leaves the work without one, but a value that is there and is not a
    // whole number is refused, not ignored.
    const auto limit = call.body.find("timeLimit");
    if (limit != call.body.end() && !limit->is_null()) {
        const std::optional<int64_t> minutes = WholeField(call.body, "timeLimit");
        if (!minutes || *minutes < 1 || *minutes > kMaxTimeLimitMinutes)
            return ErrorResponse(http::status::bad_request,
                                 "Время на работу может быть от 1 до " +
                                     std::to_string(kMaxTimeLimitMinutes) + " минут.");
        draft.timeLimit = static_cast<int>(*minutes);
    }
    if (std::optional<HttpResponse> refusal = ReadWorkExtras(call.body, draft, clock_()))
        return std::move(*refusal);
    return AddWork(draft);
}

HttpResponse TeacherApi::AddWork(const WorkDraft& draft) {
    // 31^6 codes: a clash is rare, and a few more draws settle it.
    for (int tries = 0; tries < 100; ++tries) {
        // That is 887,503,681 codes. When storage returns no id, the code is taken as a clash and
        // another is drawn; after 100 draws the teacher is asked to try again.
        const std::string code = NewJoinCode();
        if (const std::optional<int64_t> id = storage_.AddWork(draft, code, clock_()))
            return JsonResponse(http::status::created, {{"id", *id}, {"code", code}});
    }
    return ErrorResponse(http::status::service_unavailable,
                         "Не удалось подобрать код работы. Попробуйте ещё раз.");
}

// The same settings under a new code, for the next group or a second try.
HttpResponse TeacherApi::RepeatWork(ApiCall& call) {
    // A due date still ahead is kept as it is; one that has passed is moved by the work's old
    // length, but by no less than an hour. A work created on Monday at 9:00 and due on Wednesday
    // at 9:00, repeated on Friday at 10:00, is due on Sunday at 10:00.
    std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // A homework given again is due as long after its new start as it was.
    if (work->due && *work->due <= clock_())
        work->due = clock_() + std::max<int64_t>(*work->due - work->created, 60 * 60);
    return AddWork(*work);
}

HttpResponse TeacherApi::ArchiveWork(ApiCall& call) {
    const auto field = call.body.find("archived");
    if (field != call.body.end() && !field->is_boolean())
        return ErrorResponse(http::status::bad_request,
                             "Поле «archived» должно быть true или false.");
    // A request without the field archives the work; only an explicit false brings it back. The
    // order matters, as the field may be read only once it is known to be there.
    const bool archived = field == call.body.end() || field->get<bool>();
    if (!storage_.SetWorkArchived(call.ids[0], archived))
        return NoSuchWork();
    return JsonResponse(http::status::ok, {{"archived", archived}});
}

std::vector<AttemptAnswers> TeacherApi::WorkAnswers(const Work& work) {
    // The loop takes the records by reference, so what EndIfTimeOver changes in an attempt is in
    // the list returned to the table and the CSV.
    std::vector<AttemptAnswers> attempts = storage_.WorkAnswers(work.id);
    for (AttemptAnswers& record : attempts)
        EndIfTimeOver(work, record.attempt);
    return attempts;
}

// The page polls every second; while nothing has changed, the answer is a
// bare 304 for the version it already has, and the table is not built. The
// table also says how long ago each student answered, which of them has been
// quiet for five minutes and whose time is over, so its tag also changes
// every kTableTimeStep seconds.
HttpResponse TeacherApi::WorkTable(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // Work 7 at version 12, with the clock at 1005 and a step of 10, would give "7-12-100", quotes
    // included as an ETag needs them. A change that does not raise the work's version is seen only
    // at the next time step.
    const std::string tag = '"' + std::to_string(work->id) + '-' + std::to_string(work->version) +
                            '-' + std::to_string(clock_() / kTableTimeStep) + '"';
    // The whole header is compared as text, so a list of tags or a weak one counts as no match and
    // just costs a full table.
    if (HeaderOf(call.request, "If-None-Match") == tag) {
        HttpResponse unchanged{http::status::not_modified, 11};
        unchanged.set(http::field::etag, tag);
        unchanged.set(http::field::cache_control, "no-store");
        return unchanged;
    }
    // The work, and with it the tag's version, was read before the answers. A change in between
    // puts an old tag on newer data, and the next poll fetches again; the other order could hide
    // that change behind a 304.
    nlohmann::json table =
        WorkTableJson(*work, WorkAnswers(*work), storage_.WaitingJoinRequests(work->id), clock_());
    nlohmann::json links = nlohmann::json::array();
    for (const std::string& address : StudentAddresses(HeaderOf(call.request, "Host"), addresses_))
        links.push_back({{"address", address}, {"link", JoinLink(address, work->code)}});
    table["addresses"] = std::move(links);
    // A lesson's class is in the room: only a homework or a work given to a
    // class is asked who has not begun.
    const std::vector<RosterStudent> absent =
        work->due || work->classId ? storage_.NotStarted(*work) : std::vector<RosterStudent>();
    // Stays an empty list, not null, when nobody is missing or the question was not asked.
    nlohmann::json notStarted = nlohmann::json::array();
    for (const RosterStudent& student : absent)
        notStarted.push_back({{"student", student.id},
                              {"surname", student.surname},
                              {"name", student.name},
                              {"class", student.className}});
    table["notStarted"] = std::move(notStarted);
    HttpResponse response = JsonResponse(http::status::ok, table);
    response.set(http::field::etag, tag);
    return response;
}

HttpResponse TeacherApi::JoinQrCode(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // The list is built as in WorkTable, so for the same Host the code leads to the first link
    // shown there.
    const std::vector<std::string> addresses =
        StudentAddresses(HeaderOf(call.request, "Host"), addresses_);
    // No known address and a link that could not be drawn both end as an empty svg and share the
    // refusal below.
    const std::optional<std::string> svg =
        addresses.empty() ? std::nullopt : QrCodeSvg(JoinLink(addresses.front(), work->code));
    if (!svg)
        return ErrorResponse(http::status::not_found,
                             "Адрес сервера в сети неизвестен: QR-код нарисовать не из чего.");
    HttpResponse response = ContentResponse(http::status::ok, "image/svg+xml", *svg);
    response.set(http::field::cache_control, "no-store");
    return response;
}

HttpResponse TeacherApi::SetClosed(ApiCall& call, bool closed) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // Only reopening is barred by shown results; closing such a work still goes on to storage.
    if (!closed && work->resultsShown)
        return ResultsShownAlready();
    // Storage has the last word, since another request may have shown the results after the work
    // was read above. Its refusal is reported as a missing work when closing and as shown results
    // when reopening.
    if (!storage_.SetWorkClosed(work->id, closed, clock_()))
        return closed ? NoSuchWork() : ResultsShownAlready();
    return JsonResponse(http::status::ok, {{"closed", closed}});
}

HttpResponse TeacherApi::CloseWork(ApiCall& call) {
    return SetClosed(call, true);
}

HttpResponse TeacherApi::ReopenWork(ApiCall& call) {
    return SetClosed(call, false);
}

HttpResponse TeacherApi::ShowResults(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // A refusal from storage is read as results shown before, so a second press of the button gets
    // a 409. The answer reports the work as closed too.
    if (!storage_.ShowResults(work->id, clock_()))
        return ErrorResponse(http::status::conflict, "Результаты этой работы уже показаны.");
    return JsonResponse(http::status::ok, {{"closed", true}, {"resultsShown", true}});
}

// The variants as a page to print: one student's with its key, or the whole
// class's. A page, so its refusals are pages too.
HttpResponse TeacherApi::PrintVariants(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NotFoundPage();
    // The second id, when the path has one, is the attempt to print.
    const bool one = call.ids.size() > 1;
    std::vector<PrintedAttempt> printed;
    // Attempts are numbered over the whole work, skipped ones included, so a student printed alone
    // keeps the number of the class printout: the third attempt is 3 in both.
    int number = 0;
    for (const AttemptAnswers& record : storage_.WorkAnswers(work->id)) {
        ++number;
        if (!one || record.attempt.id == call.ids[1])
            printed.push_back({record.attempt, storage_.AttemptTasks(record.attempt.id), number});
    }
    // An attempt of another work is not in this list and so is not found. A whole class without
    // attempts still gets a page.
    if (one && printed.empty())
        return NotFoundPage();
    return ContentResponse(http::status::ok, "text/html; charset=utf-8",
                           PrintPage(*work, printed, one));
}

// An unknown request and one already decided look the same here, so of two answers to one request
// the later gets a 404.
HttpResponse TeacherApi::Decide(ApiCall& call, bool allow) {
    if (!storage_.DecideJoinRequest(call.ids[0], allow))
        return ErrorResponse(http::status::not_found, "Такого запроса нет или он уже решён.");
    return JsonResponse(http::status::ok, {{"allowed", allow}});
}

HttpResponse TeacherApi::AllowRequest(ApiCall& call) {
    return Decide(call, true);
}

HttpResponse TeacherApi::DenyRequest(ApiCall& call) {
    return Decide(call, false);
}

HttpResponse TeacherApi::ResultsCsv(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    HttpResponse response = ContentResponse(http::status::ok, "text/csv; charset=utf-8",
                                            ResultsCsvText(*work, WorkAnswers(*work)));
    // The plain name serves clients that do not read filename*, which carries the work's title as
    // encoded UTF-8, since a header cannot hold Cyrillic letters reliably.
    response.set(http::field::content_disposition,
                 "attachment; filename=\"results.csv\"; filename*=UTF-8''" +
                     EncodedFileName(work->title + ".csv"));
    response.set(http::field::cache_control, "no-store");
    return response;
}

} // namespace tiklar
