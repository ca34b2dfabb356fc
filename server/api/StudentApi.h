#pragma once

#include <string>

#include "ApiPart.h"

namespace tiklar {

// The surname, name and class of a request's JSON object, checked as at a
// join; the Russian message naming the field when one is not fit, else empty.
std::string StudentFields(const nlohmann::json& body, Student& student);

// The student's side of the API: joining a work, the own attempt, answers.
class StudentApi : ApiPart {
public:
    StudentApi(ClassStorage& storage, ClassClock clock) : ApiPart(storage, std::move(clock)) {}

    HttpResponse Join(ApiCall& call);
    HttpResponse JoinStatus(ApiCall& call);
    HttpResponse GetAttempt(ApiCall& call);
    void Answer(ApiCall& call, const Reply& reply);
    HttpResponse Finish(ApiCall& call);
    // The attempts this browser holds (the page's «Мои работы»), and one of
    // them made its current one.
    HttpResponse HeldWorks(ApiCall& call);
    HttpResponse OpenHeldWork(ApiCall& call);

private:
    HttpResponse AttemptCookie(const ApiCall& call, const std::string& token);
    HttpResponse AskToContinue(ApiCall& call, const Work& work, const Attempt& earlier);
};

} // namespace tiklar
