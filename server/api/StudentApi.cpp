/*
 * Serves the student's side of a class work: joining by code, reading the tasks, answering and
 * finishing. The browser holds tokens in cookies while the storage is given their hashes, so a
 * request finds its attempts by hashing what the cookies carry. Joining starts a new attempt, goes
 * back to one this browser holds, or, when the name is already taken in the work, files a request
 * that JoinStatus follows until the teacher decides. Answers are judged here and then queued, and
 * the reply is sent from the storage's callback. What a student is shown depends on the work's
 * mode and on whether its results are shown.
 */
#include <algorithm>

#include "AimedWork.h"
#include "AnswerJudgement.h"
#include "AnswerReading.h"
#include "ApiFields.h"
#include "AttemptDraw.h"
#include "BrowserName.h"
#include "ClassLimits.h"
#include "InputText.h"
#include "Languages.h"
#include "LimitAddress.h"
#include "Secrets.h"
#include "StudentApi.h"
#include "StudentName.h"
#include "TrainerTexts.h"

namespace tiklar {

namespace {

// The room is Russian: a decimal comma, a space between digit groups.
const NumberConventions kRussianNumbers{",", "\u00A0", "-", "+"};

// This text and the next are used twice in Answer, before the answer is queued and after its
// transaction, so the student reads the same words whichever check refuses.
const char* const kClosedText = "Работа закрыта: ответы больше не принимаются.";
const char* const kFinishedText = "Работа уже сдана: ответы больше не принимаются.";
const char* const kTooManyJoinsText = "Слишком много входов в эту работу с этого адреса в сети.";
const char* const kWrongCodesText = "Слишком много попыток с неверным кодом работы.";

std::string JoinCode(std::string code) {
    // Text of spaces alone is erased whole, since the search returns npos; the next line then adds
    // 1 to npos, which wraps to 0, and erases nothing from the empty string. " ab2c " becomes
    // "AB2C". Only a to z are raised, so the bytes of Cyrillic letters stay as typed.
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    std::transform(code.begin(), code.end(), code.begin(), [](char ch) {
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    });
    return code;
}

// Task `number` of the attempt step by step, for the step view of the page,
// opening where a wrong answer's misreading leaves the program's run; null
// where it cannot be drawn again as it was stored.
nlohmann::json StepsOf(const Attempt& attempt, int number, const DrawnTask& task,
                       const std::optional<GivenAnswer>& given) {
    // The task is drawn again from the attempt's seed, language and aim, so these must be the ones
    // it was first drawn with. A right answer is passed as empty text, as is a missing one,
    // because there is no misreading to open at.
    const std::string steps =
        AttemptTaskSteps(attempt.seed, attempt.lang, number, task,
                         given && !given->right ? given->answer : "", attempt.aim);
    // The steps arrive as JSON text and are parsed so that they go into the reply as a value, not
    // as a quoted string.
    return steps.empty() ? nlohmann::json(nullptr) : nlohmann::json::parse(steps);
}

// What the student may see of a task: in «Тренировка» the verdict of an
// answer comes with it; every right answer and «Разбор», and in «Контрольная»
// every verdict, only once the teacher has shown the results.
bool Due(const Work& work, const AttemptTask& task) {
    // Training is decided task by task: an answered task 2 is due while an unanswered task 3 stays
    // hidden. Showing the results makes every task due, answered or not.
    return work.resultsShown || (work.mode == WorkMode::Training && task.given.has_value());
}

nlohmann::json Verdict(const GivenAnswer& given) {
    return given.right ? "right" : "wrong";
}

// What the page writes under a task: the trainer's verdict sentence once it
// is due, what became of an answer kept without a verdict, or the right
// answer of a task left unanswered; null when there is nothing to say yet.
nlohmann::json VerdictTextJson(const std::optional<GivenAnswer>& given, bool due,
                               const std::string& expected) {
    if (!given)
        return due ? nlohmann::json("Ответа нет, правильный ответ: " + expected) : nullptr;
    // Stands before VerdictSentence, which would tell the student whether the answer was right.
    if (!due)
        return "Ответ принят";
    return VerdictSentence(given->answer, expected, given->right);
}

// The codes of the misreadings that give a wrong answer; [] for a right one.
nlohmann::json DiagnosisJson(const GivenAnswer& given) {
    return given.diagnosis;
}

// What the student is told of a wrong answer; null for a right one.
nlohmann::json DiagnosisTextJson(const GivenAnswer& given) {
    // A wrong answer with no diagnosis text gives null as well, so the page is not handed an empty
    // sentence.
    return given.right || given.diagnosisText.empty() ? nlohmann::json(nullptr)
                                                      : nlohmann::json(given.diagnosisText);
}

// The tokens of the attempts this browser holds: its attempt cookie's first,
// then the earlier ones, each once, at most kHeldWorks earlier ones.
std::vector<std::string> HeldTokens(const HttpRequest& request) {
    std::vector<std::string> tokens;
    // Cookie text comes from the browser, so anything without the form of a token is dropped, an
    // empty cookie included. The test with <= leaves room for the current token besides kHeldWorks
    // others: were the constant 3, the list would stop at 4.
    const auto hold = [&tokens](std::string_view token) {
        if (LooksLikeToken(token) && tokens.size() <= kHeldWorks &&
            std::find(tokens.begin(), tokens.end(), token) == tokens.end())
            tokens.emplace_back(token);
    };
    hold(CookieValue(request, kAttemptCookie));
    const std::string cookie = CookieValue(request, kWorksCookie);
    // A view into the string above, which must therefore outlive the loop; hold copies each token
    // it keeps.
    std::string_view earlier = cookie;
    while (!earlier.empty()) {
        const std::size_t dot = earlier.find('.');
        // A dot cannot occur in a hex token, so it is the separator. For "A.B" the first turn
        // takes A and removes two characters; the second finds no dot, takes B and removes the
        // rest, which ends the loop.
        hold(earlier.substr(0, dot));
        earlier.remove_prefix(dot == std::string_view::npos ? earlier.size() : dot + 1);
    }
    return tokens;
}

} // namespace

// Fills the student from the request and returns the first error, or empty text when all three
// fields pass. Fields before the faulty one are already written by then, so callers must not use
// the student after an error.
std::string StudentFields(const nlohmann::json& body, Student& student) {
    const std::pair<const char*, std::string Student::*> fields[] = {
        {"surname", &Student::surname}, {"name", &Student::name}, {"class", &Student::className}};
    // Runs parallel to the fields above: a field added or moved there needs its label at the same
    // place here.
    const char* const labels[] = {"Фамилия", "Имя", "Класс"};
    for (std::size_t at = 0; at < std::size(fields); ++at) {
        const std::string* text = TextField(body, fields[at].first);
        // A missing field is checked as empty text, so CheckName decides what the student is told
        // about it.
        const FieldText field = CheckName(text ? *text : "", labels[at], kMaxNameCharacters);
        if (!field.error.empty())
            return field.error;
        student.*fields[at].second = field.value;
    }
    return {};
}

// The token becomes this browser's attempt; the one it held before goes to
// the head of its earlier works.
HttpResponse StudentApi::AttemptCookie(const ApiCall& call, const std::string& token) {
    // The CSRF value goes in the body because the page must send it back itself; it is derived
    // from the token and needs no storing.
    HttpResponse response = JsonResponse(http::status::ok, {{"csrf", CsrfOf(token)}});
    response.insert(http::field::set_cookie,
                    CookieHeader(kAttemptCookie, token, kAttemptCookieAge));
    std::string earlier;
    std::size_t kept = 0;
    // HeldTokens lists the current token first, which puts it at the head. With A current and B.C
    // earlier, a new D leaves "A.B.C", and going back to B leaves "A.C". The && keeps kept from
    // counting the token that is skipped.
    for (const std::string& held : HeldTokens(call.request))
        if (held != token && kept++ < kHeldWorks)
            earlier += (earlier.empty() ? "" : ".") + held;
    // insert adds a second Set-Cookie header; set would replace the attempt cookie added above.
    if (!earlier.empty())
        response.insert(http::field::set_cookie,
                        CookieHeader(kWorksCookie, earlier, kAttemptCookieAge));
    return response;
}

HttpResponse StudentApi::HeldWorks(ApiCall& call) {
    const std::string current = CookieValue(call.request, kAttemptCookie);
    nlohmann::json works = nlohmann::json::array();
    for (const std::string& token : HeldTokens(call.request)) {
        const std::optional<Attempt> attempt = storage_.FindAttempt(TokenHash(token));
        const std::optional<Work> work =
            attempt ? storage_.FindWork(attempt->workId) : std::nullopt;
        // A token whose attempt or work is no longer found is passed over, not reported. Past this
        // line attempt holds a value too, since a work is looked up only through one.
        if (!work)
            continue;
        // The score where the work itself shows it: in «Контрольная» once the
        // results are shown.
        const std::pair<int, int> score = storage_.AttemptScore(attempt->id);
        // The number of answered tasks is always sent; the number of right ones is null until it
        // is due, so that a test does not give away its score through this list.
        const bool due = work->mode == WorkMode::Training || work->resultsShown;
        works.push_back({{"code", work->code},
                         {"title", work->title},
                         {"student",
                          {{"surname", attempt->student.surname},
                           {"name", attempt->student.name},
                           {"class", attempt->student.className}}},
                         {"started", IsoTime(attempt->started)},
                         {"current", token == current},
                         {"taskCount", work->taskCount},
                         {"answered", score.first},
                         {"right", due ? nlohmann::json(score.second) : nlohmann::json(nullptr)},
                         {"resultsShown", work->resultsShown}});
    }
    return JsonResponse(http::status::ok, {{"works", std::move(works)}});
}

HttpResponse StudentApi::OpenHeldWork(ApiCall& call) {
    const std::string* code = TextField(call.body, "code");
    const std::string wanted = code ? JoinCode(*code) : std::string();
    // Only works whose tokens this browser already holds are searched, so a code alone opens
    // nothing here. A match makes that token the current one, and the former current work moves
    // among the earlier ones.
    for (const std::string& token : HeldTokens(call.request)) {
        const std::optional<Attempt> attempt = storage_.FindAttempt(TokenHash(token));
        const std::optional<Work> work =
            attempt ? storage_.FindWork(attempt->workId) : std::nullopt;
        if (work && work->code == wanted)
            return AttemptCookie(call, token);
    }
    return ErrorResponse(http::status::not_found,
                         "Этой работы нет среди начатых в этом браузере: войдите по её коду.");
}

// The order of the steps matters: the fields, the limit on wrong codes, the lookup, an attempt
// this browser holds, the closed and overdue tests, the language, and only then the join limit and
// the new attempt. A refusal on the way leaves no attempt behind.
HttpResponse StudentApi::Join(ApiCall& call) {
    const std::string* code = TextField(call.body, "code");
    if (!code || JoinCode(*code).empty())
        return ErrorResponse(http::status::bad_request, "Поле «Код работы» не заполнено.");
    Student student;
    if (const std::string error = StudentFields(call.body, student); !error.empty())
        return ErrorResponse(http::status::bad_request, error);

    // Checked before the code is looked up, so that one who guesses codes
    // learns nothing more once the limit is reached.
    const std::string address = LimitAddress(call);
    // Take is called for kWrongCodes only after a failed lookup, so a right code is not counted as
    // a wrong one.
    if (auto refusal = Limited(kWrongCodes, address, kWrongCodesText))
        return std::move(*refusal);
    const std::optional<Work> work = storage_.FindWorkByCode(JoinCode(*code));
    if (!work) {
        // Guesses at the same moment are counted in turns: past the limit
        // even a wrong code is told only to wait.
        if (auto refusal = Take(kWrongCodes, address, kWrongCodesText, clock_()))
            return std::move(*refusal);
        return ErrorResponse(http::status::not_found,
                             "Работа с таким кодом не найдена. Проверьте код у учителя.");
    }
    // Not const, because it is read again if another browser takes the name before AddAttempt
    // below.
    std::optional<Attempt> earlier = storage_.FindAttemptOf(work->id, student);
    // The browser that holds the attempt, as its current one or an earlier
    // one, goes on where it was, even in a closed work, whose results it may
    // now see.
    if (earlier)
        for (const std::string& held : HeldTokens(call.request)) {
            const std::optional<Attempt> own = storage_.FindAttempt(TokenHash(held));
            if (own && own->id == earlier->id)
                return AttemptCookie(call, held);
        }
    if (work->closed)
        return ErrorResponse(http::status::conflict, "Работа закрыта: войти в неё уже нельзя.");
    // The due moment itself is already too late; Answer compares with its deadline in the same
    // way.
    if (work->due && clock_() >= *work->due)
        return ErrorResponse(http::status::conflict,
                             "Срок сдачи работы истёк: войти в неё уже нельзя.");
    // The attempt belongs to another browser by now. Standing after the closed and due tests, this
    // does not bother the teacher over a work that can no longer be entered.
    if (earlier)
        return AskToContinue(call, *work, *earlier);

    int lang = work->lang;
    // A negative language in the work leaves the choice to the student. The range is checked here
    // because GetAttempt later uses the stored number as an index into kLanguageNames.
    if (lang < 0) {
        const std::optional<int64_t> chosen = WholeField(call.body, "lang");
        if (!chosen || *chosen < 0 || *chosen >= kLanguageCount)
            return ErrorResponse(http::status::bad_request, "Выберите язык программы.");
        lang = static_cast<int>(*chosen);
    }

    // Counted before the attempt is added, so that joins at the same moment
    // cannot pass the limit together.
    const std::string joinKey = std::to_string(work->id) + ' ' + address;
    // The key joins work and address, so each work has a count of its own. The space keeps them
    // apart: without it work 1 with an address starting with 2 could run into work 12.
    if (auto refusal = Take(kJoinsPerAddress, joinKey, kTooManyJoinsText, clock_()))
        return std::move(*refusal);
    // The seed is kept in the attempt, and the same seed, language and aim must go to
    // DrawAttemptTasks below: the step view and the diagnosis of answers draw the tasks again from
    // them.
    AttemptStart start{work->id, student, lang, NewSeed(), clock_()};
    // An aimed work draws from the student's own history; a student the
    // roster does not know yet gets an ordinary variant.
    if (work->aimed)
        if (const std::optional<int64_t> known = storage_.StudentOfName(student))
            start.aim = AimOf(storage_.StudentAnswers(*known));
    // The token itself goes only into the cookie; the storage is given its hash.
    const std::string token = NewToken();
    const std::optional<int64_t> added = storage_.AddAttempt(
        start, TokenHash(token), DrawAttemptTasks(start.seed, lang, work->taskCount, start.aim));
    // Another browser joined under this name a moment ago.
    if (!added) {
        // Looked up anew to ask for that attempt. If it is not found either, the student is told
        // to try again.
        earlier = storage_.FindAttemptOf(work->id, student);
        return earlier
                   ? AskToContinue(call, *work, *earlier)
                   : ErrorResponse(http::status::conflict, "Войти не удалось: попробуйте ещё раз.");
    }
    return AttemptCookie(call, token);
}

// The same name (as names are compared) is in the work already: this browser
// waits for the teacher's consent. Pressing «Войти» again while waiting asks
// nothing new.
HttpResponse StudentApi::AskToContinue(ApiCall& call, const Work& work, const Attempt& earlier) {
    // Built once, so that a repeated press gets the same body as the first request.
    const nlohmann::json waiting = {{"error",
                                     "Под этим именем в работе уже есть ученик. Учитель увидит "
                                     "запрос и может разрешить продолжить работу здесь."},
                                    {"waiting", true}};
    const std::string held = CookieValue(call.request, kJoinCookie);
    if (LooksLikeToken(held)) {
        const std::optional<JoinRequest> asked = storage_.FindJoinRequest(TokenHash(held));
        // Only a request still waiting for this very attempt is reused. After a refusal, or for
        // another work, the code goes on to file a new one, within the limits below.
        if (asked && asked->attemptId == earlier.id && asked->state == JoinState::Waiting)
            return JsonResponse(http::status::conflict, waiting);
    }
    // The key has the same form as in Join, so new attempts and requests to continue from one
    // address share one allowance. The key by work alone, below, also bounds the requests that
    // reach one work from many addresses.
    const std::string joinKey = std::to_string(work.id) + ' ' + LimitAddress(call);
    const std::string workKey = std::to_string(work.id);
    const int64_t now = clock_();
    if (auto refusal = Take(kJoinsPerAddress, joinKey, kTooManyJoinsText, now))
        return std::move(*refusal);
    if (auto refusal = Take(kContinueRequests, workKey,
                            "В эту работу пришло слишком много запросов на продолжение.", now))
        return std::move(*refusal);
    const std::string token = NewToken();
    storage_.AddJoinRequest(earlier.id, TokenHash(token),
                            BrowserName(HeaderOf(call.request, "User-Agent")), now);
    HttpResponse response = JsonResponse(http::status::conflict, waiting);
    // The plain token travels in its own cookie, so the attempt cookie and any work open in this
    // browser stay as they are while the teacher decides.
    response.insert(http::field::set_cookie, CookieHeader(kJoinCookie, token, std::nullopt));
    return response;
}

HttpResponse StudentApi::JoinStatus(ApiCall& call) {
    const std::string token = CookieValue(call.request, kJoinCookie);
    std::optional<JoinRequest> request;
    if (LooksLikeToken(token))
        request = storage_.FindJoinRequest(TokenHash(token));
    // A request already used is answered like an unknown one, so one consent hands the attempt
    // over once.
    if (!request || request->state == JoinState::Done)
        return ErrorResponse(http::status::unauthorized,
                             "Запрос на продолжение работы не найден: войдите по коду работы.");
    switch (request->state) {
    case JoinState::Waiting:
        return JsonResponse(http::status::accepted, {{"waiting", true}});
    case JoinState::Denied:
        return ErrorResponse(http::status::forbidden,
                             "Учитель не разрешил продолжить работу на этом компьютере.");
    // Only Allowed goes on past the switch; Done was turned away above and is listed for
    // completeness.
    case JoinState::Allowed:
    case JoinState::Done:
        break;
    }
    // The attempt's first token cannot be given to this browser, since the storage was handed only
    // its hash, so a new one is made. Its hash is stored before the cookie is sent, so that the
    // browser's next request finds the attempt.
    const std::string attemptToken = NewToken();
    storage_.HandOverAttempt(*request, TokenHash(attemptToken));
    HttpResponse response = AttemptCookie(call, attemptToken);
    // An empty value with age 0 clears the join cookie, whose request is now spent.
    response.insert(http::field::set_cookie, CookieHeader(kJoinCookie, "", 0));
    return response;
}

HttpResponse StudentApi::GetAttempt(ApiCall& call) {
    // call.attempt must be set by the time this runs.
    Attempt& attempt = *call.attempt;
    const std::optional<Work> work = storage_.FindWork(attempt.workId);
    if (!work)
        return ErrorResponse(http::status::not_found, "Работа не найдена.");
    // Done before the reply is put together, so that "finished" and "timeOver" below are read
    // after an overdue attempt has been ended.
    EndIfTimeOver(*work, attempt);
    const std::vector<AttemptTask> tasks = storage_.AttemptTasks(attempt.id);
    const std::optional<int64_t> deadline = Deadline(*work, attempt);

    nlohmann::json shown = nlohmann::json::array();
    int right = 0;
    // The score is due for the work as a whole, while Due decides for each task.
    const bool scoreDue = work->mode == WorkMode::Training || work->resultsShown;
    for (std::size_t at = 0; at < tasks.size(); ++at) {
        const AttemptTask& task = tasks[at];
        const bool due = Due(*work, task);
        // Counted whether due or not; the total leaves the server only when scoreDue holds.
        if (task.given && task.given->right)
            ++right;
        // Each key is present for each task, with null for what may not be shown. A wrong answer
        // in a test before the results are shown has its "answer" and the text that it was
        // accepted, but null for "verdict", "expected" and "steps". Once they are shown, a task
        // left blank has "expected" and a null "verdict". Numbers start at 1, as Answer expects
        // them.
        shown.push_back({
            {"number", at + 1},
            {"text", task.drawn.text},
            {"listingRows", task.drawn.listingRows},
            {"answer", task.given ? nlohmann::json(task.given->answer) : nullptr},
            {"verdict", due && task.given ? Verdict(*task.given) : nullptr},
            {"verdictText", VerdictTextJson(task.given, due, task.drawn.expected)},
            {"expected", due ? nlohmann::json(task.drawn.expected) : nullptr},
            {"explanation", due ? nlohmann::json(task.drawn.explanation) : nullptr},
            {"diagnosis", due && task.given ? DiagnosisJson(*task.given) : nullptr},
            {"diagnosisText", due && task.given ? DiagnosisTextJson(*task.given) : nullptr},
            {"steps",
             due ? StepsOf(attempt, static_cast<int>(at + 1), task.drawn, task.given) : nullptr},
        });
    }
    // The CSRF value is sent again here, so a reloaded page gets it without joining anew.
    // "timeOver" compares the finishing moment with the deadline: with a deadline of 1000, an
    // attempt finished at 990 gives false and one finished at 1000 gives true. Without a deadline
    // it is false.
    return JsonResponse(
        http::status::ok,
        {{"csrf", CsrfOf(call.token)},
         {"work",
          {{"title", work->title},
           {"code", work->code},
           {"mode", ModeName(work->mode)},
           {"taskCount", work->taskCount},
           {"closed", work->closed},
           {"resultsShown", work->resultsShown},
           {"timeLimit", work->timeLimit ? nlohmann::json(*work->timeLimit) : nullptr},
           {"deadline", IsoTimeOrNull(deadline)},
           {"due", IsoTimeOrNull(work->due)}}},
         {"student",
          {{"surname", attempt.student.surname},
           {"name", attempt.student.name},
           {"class", attempt.student.className}}},
         {"lang", attempt.lang},
         {"langName", kLanguageNames[static_cast<std::size_t>(attempt.lang)]},
         {"tasks", shown},
         {"finished", attempt.finished.has_value()},
         {"timeOver", deadline && attempt.finished && *attempt.finished >= *deadline},
         {"score", scoreDue ? nlohmann::json(right) : nullptr}});
}

// Takes the reply as a function because an accepted answer is confirmed only after its
// transaction, when this method has already returned. Each refusal replies and returns at once, so
// one request gets one reply.
void StudentApi::Answer(ApiCall& call, const Reply& reply) {
    Attempt& attempt = *call.attempt;
    const std::optional<Work> work = storage_.FindWork(attempt.workId);
    if (!work)
        return reply(ErrorResponse(http::status::not_found, "Работа не найдена."));
    const std::optional<int64_t> number = WholeField(call.body, "task");
    // The range is checked on the 64-bit value, before the casts to int below.
    if (!number || *number < 1 || *number > work->taskCount)
        return reply(
            ErrorResponse(http::status::bad_request, "Задания с таким номером в работе нет."));
    const std::string* typed = TextField(call.body, "answer");
    // An answer sent as a number, such as 5, is told to come as text; a missing or null one goes
    // on to the empty-answer message.
    if (!typed && call.body.contains("answer") && !call.body["answer"].is_null())
        return reply(ErrorResponse(http::status::bad_request,
                                   "Ответ передаётся текстом, как его ввели: \"answer\": \"…\"."));
    if (!typed)
        return reply(ErrorResponse(http::status::bad_request, PageText(kEmptyAnswerText)));
    if (CharacterCount(*typed) > kMaxAnswerCharacters)
        return reply(ErrorResponse(http::status::bad_request,
                                   "Ответ может быть не длиннее " +
                                       std::to_string(kMaxAnswerCharacters) + " знаков."));
    if (work->closed)
        return reply(ErrorResponse(http::status::conflict, kClosedText));
    const std::optional<int64_t> deadline = Deadline(*work, attempt);
    // Taken once: the deadline test, the stored answer and the queue all use this moment, so an
    // answer in time is not made late by waiting for its transaction.
    const int64_t now = clock_();
    // Comes before the test for a finished attempt, so a student whose time ran out reads about
    // the time and not that the work was handed in.
    if (deadline && now >= *deadline) {
        EndIfTimeOver(*work, attempt);
        return reply(ErrorResponse(http::status::conflict,
                                   work->due
                                       ? "Срок сдачи работы истёк: ответы больше не принимаются."
                                       : "Время на работу истекло: ответы больше не принимаются."));
    }
    if (attempt.finished)
        return reply(ErrorResponse(http::status::conflict, kFinishedText));

    // Tasks are drawn for each attempt, so the right answer is looked up by attempt and number,
    // not by work.
    const std::optional<DrawnTask> task = storage_.FindTask(attempt.id, static_cast<int>(*number));
    if (!task)
        return reply(
            ErrorResponse(http::status::bad_request, "Задания с таким номером в работе нет."));
    const AnswerJudgement judged = JudgeAnswer(ReadAnswer(*typed, kRussianNumbers), task->expected);
    // An answer that cannot be judged is refused before anything is queued, so the student may
    // correct it and send it again.
    if (!judged.Judged())
        return reply(ErrorResponse(http::status::bad_request, PageText(judged.text)));
    // What is kept is the answer as the judgement returned it, not the raw typed text.
    GivenAnswer given{static_cast<int>(*number), judged.answer, judged.IsRight(), now};
    if (!given.right) {
        // Only a wrong answer is diagnosed. The task is drawn again from the attempt's seed,
        // language and aim, and the findings are stored with the answer, from where GetAttempt
        // shows them later.
        AttemptDiagnosis diagnosis = DiagnoseAttemptAnswer(
            attempt.seed, attempt.lang, given.task, task->expected, given.answer, attempt.aim);
        given.diagnosis = std::move(diagnosis.codes);
        given.diagnosisText = std::move(diagnosis.text);
    }
    const bool training = work->mode == WorkMode::Training;
    // Worked out before queueing, because attempt is a reference into the call, which the callback
    // may outlive. For the same reason the callback captures the reply, the answer, the task and
    // the steps by value.
    nlohmann::json steps = training ? StepsOf(attempt, given.task, *task, given) : nullptr;
    // Answered once the group holding it has committed.
    storage_.QueueAnswer(
        attempt.workId, attempt.id, given, now,
        [reply, given, training, task = *task,
         steps = std::move(steps)](std::optional<AnswerSaving> saved) {
            // No value means that the storage failed, so the student is told so and not that the
            // answer was accepted.
            if (!saved)
                return reply(ErrorResponse(http::status::service_unavailable, kStorageFailedText));
            // This is decided only by the storage: of two answers to one task sent at the same
            // moment, both may pass the checks above, and the later one is refused here.
            if (*saved == AnswerSaving::AlreadyAnswered)
                return reply(
                    ErrorResponse(http::status::conflict, "Ответ на это задание уже принят."));
            // Closed or finished while the answer waited for its transaction.
            if (*saved == AnswerSaving::Closed)
                return reply(ErrorResponse(http::status::conflict, kClosedText));
            if (*saved == AnswerSaving::Finished)
                return reply(ErrorResponse(http::status::conflict, kFinishedText));
            // The keys match those of a task in GetAttempt, and here training alone decides what
            // is revealed: in a test the student gets the answer back, the text that it was
            // accepted, and null for the rest.
            reply(JsonResponse(
                http::status::ok,
                {{"accepted", true},
                 {"task", given.task},
                 {"answer", given.answer},
                 {"verdict", training ? Verdict(given) : nullptr},
                 {"verdictText", VerdictTextJson(given, training, task.expected)},
                 {"expected", training ? nlohmann::json(task.expected) : nullptr},
                 {"explanation", training ? nlohmann::json(task.explanation) : nullptr},
                 {"diagnosis", training ? DiagnosisJson(given) : nullptr},
                 {"diagnosisText", training ? DiagnosisTextJson(given) : nullptr},
                 {"steps", steps}}));
        });
}

HttpResponse StudentApi::Finish(ApiCall& call) {
    // The finishing moment comes from the same clock as the deadline tests, since GetAttempt
    // compares the two.
    storage_.FinishAttempt(call.attempt->id, clock_());
    return JsonResponse(http::status::ok, {{"finished", true}});
}

} // namespace tiklar
