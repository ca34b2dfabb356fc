// The teacher's side of the API: the login, the works, the live table.
#include <boost/asio/post.hpp>

#include "ApiFields.h"
#include "ClassApi.h"
#include "ClassLimits.h"
#include "InputText.h"
#include "ResultsTable.h"
#include "Secrets.h"

namespace tiklar {

namespace {

// The time limit is wrapped in a json value because an int and nullptr have no common type for the
// conditional; a work without a limit gets null.
nlohmann::json WorkJson(const Work& work) {
    return {{"id", work.id},
            {"title", work.title},
            {"code", work.code},
            {"mode", ModeName(work.mode)},
            {"taskCount", work.taskCount},
            {"lang", work.lang},
            {"timeLimit", work.timeLimit ? nlohmann::json(*work.timeLimit) : nullptr},
            {"closed", work.closed},
            {"created", IsoTime(work.created)},
            {"students", work.students}};
}

// One row of the live table. The given answers are merged with the task numbers 1 to taskCount in
// a single pass, so they must be in ascending order with one per task. With four tasks and answers
// to 2 and 4, the cells are empty, filled, empty, filled. With answers ordered 3, 1 the iterator
// would wait at 3 and task 1 would stay empty.
nlohmann::json StudentJson(const Work& work, const AttemptAnswers& record) {
    const Attempt& a = record.attempt;
    nlohmann::json answers = nlohmann::json::array();
    int right = 0;
    auto given = record.answers.begin();
    for (int task = 1; task <= work.taskCount; ++task) {
        // Null in both fields marks a task without an answer, which the page can tell from a wrong
        // one, where right is false.
        nlohmann::json cell = {{"task", task}, {"answer", nullptr}, {"right", nullptr}};
        if (given != record.answers.end() && given->task == task) {
            cell["answer"] = given->answer;
            cell["right"] = given->right;
            right += given->right ? 1 : 0;
            ++given;
        }
        answers.push_back(cell);
    }
    // The seed goes out as text, since a JavaScript reader rounds JSON numbers above 2^53 and
    // another seed would draw other tasks.
    return {{"attempt", a.id},
            {"surname", a.student.surname},
            {"name", a.student.name},
            {"class", a.student.className},
            {"lang", a.lang},
            {"started", IsoTime(a.started)},
            {"finished", IsoTimeOrNull(a.finished)},
            {"seed", std::to_string(a.seed)},
            {"sheetCommand", SheetCommand(work, a)},
            {"answers", answers},
            {"right", right}};
}

// The share right per task among the students who answered it.
nlohmann::json Shares(const Work& work, const std::vector<AttemptAnswers>& attempts) {
    std::vector<int> answered(static_cast<std::size_t>(work.taskCount));
    std::vector<int> right(answered.size());
    for (const AttemptAnswers& record : attempts)
        for (const GivenAnswer& given : record.answers) {
            // The task number becomes an index below, so one outside the work would write past the
            // vectors.
            if (given.task < 1 || given.task > work.taskCount)
                continue;
            ++answered[static_cast<std::size_t>(given.task - 1)];
            right[static_cast<std::size_t>(given.task - 1)] += given.right ? 1 : 0;
        }
    nlohmann::json shares = nlohmann::json::array();
    // A task nobody answered gives null, which also avoids dividing by zero. Three answers with
    // two right give 0.667; students who skipped the task do not lower the share.
    for (std::size_t at = 0; at < answered.size(); ++at)
        shares.push_back(answered[at] ? nlohmann::json(double(right[at]) / answered[at]) : nullptr);
    return shares;
}

// Percent-encoded for filename*=UTF-8''.
std::string EncodedFileName(const std::string& name) {
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : name) {
        // A plain char may be signed, and a UTF-8 byte above 127 would then give a negative index
        // into the digits. The letter Я, bytes D0 AF, becomes %D0%AF.
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_' || byte == '.') {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

HttpResponse NoSuchWork() {
    return ErrorResponse(http::status::not_found, "Такой работы нет.");
}

} // namespace

// The password hash takes a tenth of a second and 64 MB on purpose, so it runs
// on the hashing thread, one at a time, and the students' requests never wait
// for it; the answer comes back to the io thread.
void ClassApi::Login(ApiCall& call, const Reply& reply) {
    // The length is limited before any hashing, so an oversized password costs nothing but this
    // check.
    const std::string* password = TextField(call.body, "password");
    if (!password || password->empty() || password->size() > kMaxPasswordBytes)
        return reply(ErrorResponse(http::status::bad_request, "Введите пароль."));
    const std::optional<std::string> hash = storage_.PasswordHash();
    if (!hash)
        return reply(ErrorResponse(http::status::service_unavailable,
                                   "Пароль учителя не задан: запустите tiklar-class "
                                   "--set-password на компьютере учителя."));
    const int64_t now = clock_();
    // The window starts at now - window + 1, so each failure counted still has at least a second
    // to wait. With a window of 60 and now at 1000 it starts at 941: a failure then waits 941 + 60
    // - 1000 = 1 second, one at 940 would wait 0.
    const std::vector<int64_t> failures =
        storage_.LoginFailures(call.peer, now - kLoginFailures.window + 1);
    // Password checks of this peer that are still running. They count as failures until their
    // result is known, otherwise many logins sent together would all pass before the first failure
    // is stored. With a limit of 5, three stored failures and two running checks refuse the next
    // login.
    int& pending = pendingLogins_[call.peer];
    if (static_cast<int>(failures.size()) + pending >= kLoginFailures.count) {
        // The lookup above made an entry of zero; without this, refused peers would pile up in the
        // map.
        if (pending == 0)
            pendingLogins_.erase(call.peer);
        // The wait lasts until the first listed failure leaves the window, so the list must be
        // oldest first. When running checks alone fill the limit there is no failure to reckon
        // from, and the whole window is given.
        const int64_t wait =
            failures.empty() ? kLoginFailures.window
                             : std::max<int64_t>(1, failures.front() + kLoginFailures.window - now);
        HttpResponse response =
            ErrorResponse(http::status::too_many_requests,
                          "Слишком много неудачных попыток входа. Попробуйте снова через " +
                              std::to_string(wait) + " с.");
        response.set(http::field::retry_after, std::to_string(wait));
        return reply(std::move(response));
    }
    // Taken before the work is posted and given back by LoginChecked. The map is touched only on
    // the io thread, so it needs no lock.
    ++pending;
    // Hash, password, peer and reply are copied, because the call may be gone by the time the
    // hashing thread gets to them. The API object itself is captured as a bare pointer and must
    // outlive the work queued on both threads.
    boost::asio::post(
        hashing_, [this, hash = *hash, password = *password, peer = call.peer, reply]() {
            const bool matches = PasswordMatches(hash, password);
            // Back to the io thread before the storage or the map of running checks is touched.
            boost::asio::post(io_, [this, peer, matches, reply]() {
                // An exception let out of this handler would leave the io_context's run loop, and
                // the client would get no answer. LoginChecked replies as its last step, so a
                // storage failure comes before any reply was sent.
                try {
                    LoginChecked(peer, matches, reply);
                } catch (const std::exception&) {
                    reply(ErrorResponse(http::status::service_unavailable,
                                        "Сервер не смог записать вход. Попробуйте ещё раз."));
                }
            });
        });
}

void ClassApi::LoginChecked(const std::string& peer, bool matches, const Reply& reply) {
    // Given back first, before any storage call that may throw; otherwise the peer would keep a
    // running check that never ends and reach the limit sooner. The entry goes with its last
    // check.
    if (--pendingLogins_[peer] <= 0)
        pendingLogins_.erase(peer);
    // Read again, since the check may have waited in the hashing queue for a while.
    const int64_t now = clock_();
    if (!matches) {
        // The last argument is the time up to which failures no longer count in Login, so older
        // ones need not be kept.
        storage_.AddLoginFailure(peer, now, now - kLoginFailures.window);
        return reply(ErrorResponse(http::status::unauthorized, "Неверный пароль."));
    }
    // The token itself goes only into the cookie, and the storage gets its hash. The csrf value is
    // computed from the token, so it is not stored either.
    const std::string token = NewToken();
    storage_.AddSession(TokenHash(token), now, kSessionIdleLimit);
    HttpResponse response = JsonResponse(http::status::ok, {{"csrf", CsrfOf(token)}});
    response.insert(http::field::set_cookie, CookieHeader(kSessionCookie, token, std::nullopt));
    reply(std::move(response));
}

HttpResponse ClassApi::Logout(ApiCall& call) {
    // Found by the same hash that LoginChecked stored, so the session ends on the server whatever
    // the browser does with its cookie.
    storage_.RemoveSession(TokenHash(call.token));
    HttpResponse response = JsonResponse(http::status::ok, {{"loggedOut", true}});
    response.insert(http::field::set_cookie, CookieHeader(kSessionCookie, "", 0));
    return response;
}

HttpResponse ClassApi::Session(ApiCall& call) {
    // Computed again from the session's token, so a page that has lost the value since the login
    // can ask for it.
    return JsonResponse(http::status::ok, {{"csrf", CsrfOf(call.token)}});
}

HttpResponse ClassApi::ListWorks(ApiCall&) {
    nlohmann::json works = nlohmann::json::array();
    for (const Work& work : storage_.Works())
        works.push_back(WorkJson(work));
    return JsonResponse(http::status::ok, {{"works", works}});
}

// Fills the draft field by field and returns at the first one that does not fit, so nothing is
// stored until the whole request has passed.
HttpResponse ClassApi::CreateWork(ApiCall& call) {
    const std::string* title = TextField(call.body, "title");
    // A missing title is checked as an empty one and gets the same message.
    const FieldText field = CheckField(title ? *title : "", "Название", kMaxTitleCharacters);
    if (!field.error.empty())
        return ErrorResponse(http::status::bad_request, field.error);
    WorkDraft draft;
    draft.title = field.value;
    const std::optional<int64_t> count = WholeField(call.body, "taskCount");
    // Compared as a 64-bit number before the cast: 4294967297 cut to an int would be 1 and would
    // pass.
    if (!count || *count < 1 || *count > kMaxTaskCount)
        return ErrorResponse(http::status::bad_request, "Заданий в работе может быть от 1 до " +
                                                            std::to_string(kMaxTaskCount) + ".");
    draft.taskCount = static_cast<int>(*count);
    const std::optional<int64_t> lang = WholeField(call.body, "lang");
    if (!lang || *lang < -1 || *lang > 4)
        return ErrorResponse(http::status::bad_request,
                             "Выберите язык программы или «ученик выбирает».");
    draft.lang = static_cast<int>(*lang);
    const std::string* mode = TextField(call.body, "mode");
    if (!mode || (*mode != "training" && *mode != "test"))
        return ErrorResponse(http::status::bad_request,
                             "Режим работы должен быть «Тренировка» или «Контрольная».");
    // Only the two names checked above get here, so whatever is not a test is training. A new mode
    // has to be added in both places.
    draft.mode = *mode == "test" ? WorkMode::Test : WorkMode::Training;
    const auto limit = call.body.find("timeLimit");
    // A missing field and an explicit null both mean no limit, and the draft's limit is left as it
    // was; any other value has to be a whole number in range.
    if (limit != call.body.end() && !limit->is_null()) {
        const std::optional<int64_t> minutes = WholeField(call.body, "timeLimit");
        if (!minutes || *minutes < 1 || *minutes > kMaxTimeLimitMinutes)
            return ErrorResponse(http::status::bad_request,
                                 "Время на работу может быть от 1 до " +
                                     std::to_string(kMaxTimeLimitMinutes) + " минут.");
        draft.timeLimit = static_cast<int>(*minutes);
    }
    // 31^6 codes: a clash is rare, and a few more draws settle it.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string code = NewJoinCode();
        // The insert itself finds the clash, so no other request can take the code between a check
        // and the write. An empty result leads to another draw, up to 100 in all, then to a 503.
        if (const std::optional<int64_t> id = storage_.AddWork(draft, code, clock_()))
            return JsonResponse(http::status::created, {{"id", *id}, {"code", code}});
    }
    return ErrorResponse(http::status::service_unavailable,
                         "Не удалось подобрать код работы. Попробуйте ещё раз.");
}

HttpResponse ClassApi::WorkTable(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    // Read once and used for both the rows and the shares, so that the two agree even if an answer
    // is saved meanwhile.
    const std::vector<AttemptAnswers> attempts = storage_.WorkAnswers(work->id);
    nlohmann::json students = nlohmann::json::array();
    for (const AttemptAnswers& record : attempts)
        students.push_back(StudentJson(*work, record));
    nlohmann::json requests = nlohmann::json::array();
    for (const JoinRequest& request : storage_.WaitingJoinRequests(work->id))
        requests.push_back({{"id", request.id},
                            {"surname", request.student.surname},
                            {"name", request.student.name},
                            {"class", request.student.className},
                            {"time", IsoTime(request.time)}});
    return JsonResponse(http::status::ok, {{"work", WorkJson(*work)},
                                           {"students", students},
                                           {"share", Shares(*work, attempts)},
                                           {"requests", requests}});
}

HttpResponse ClassApi::SetClosed(ApiCall& call, bool closed) {
    // The storage reports whether the work exists, so no separate lookup is needed before the
    // change.
    if (!storage_.SetWorkClosed(call.ids[0], closed))
        return NoSuchWork();
    return JsonResponse(http::status::ok, {{"closed", closed}});
}

HttpResponse ClassApi::CloseWork(ApiCall& call) {
    return SetClosed(call, true);
}

HttpResponse ClassApi::ReopenWork(ApiCall& call) {
    return SetClosed(call, false);
}

HttpResponse ClassApi::Decide(ApiCall& call, bool allow) {
    // A request can be decided once: a second click, or a second open page, gets the 404 and does
    // not turn the first decision round.
    if (!storage_.DecideJoinRequest(call.ids[0], allow))
        return ErrorResponse(http::status::not_found, "Такого запроса нет или он уже решён.");
    return JsonResponse(http::status::ok, {{"allowed", allow}});
}

HttpResponse ClassApi::AllowRequest(ApiCall& call) {
    return Decide(call, true);
}

HttpResponse ClassApi::DenyRequest(ApiCall& call) {
    return Decide(call, false);
}

HttpResponse ClassApi::ResultsCsv(ApiCall& call) {
    const std::optional<Work> work = storage_.FindWork(call.ids[0]);
    if (!work)
        return NoSuchWork();
    HttpResponse response = ContentResponse(http::status::ok, "text/csv; charset=utf-8",
                                            ResultsCsvText(*work, storage_.WorkAnswers(work->id)));
    // The plain name serves clients that do not read filename*, the encoded one carries the real
    // title. Encoding leaves only letters, digits, '-', '_', '.' and '%', so a quote or line break
    // in a title cannot break the header. The title "A 1" gives A%201.csv.
    response.set(http::field::content_disposition,
                 "attachment; filename=\"results.csv\"; filename*=UTF-8''" +
                     EncodedFileName(work->title + ".csv"));
    // The results change while students are still answering, so a kept copy would soon be out of
    // date; it would also leave their names in the browser's cache.
    response.set(http::field::cache_control, "no-store");
    return response;
}

} // namespace tiklar
