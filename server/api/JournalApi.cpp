// The teacher's journal: the roster of classes and students across works,
// their progress, and the teacher's merges, splits and renames.
#include "JournalApi.h"
#include "ApiFields.h"
#include "ClassLimits.h"
#include "Journal.h"
#include "StudentApi.h"
#include "StudentName.h"

namespace tiklar {

namespace {

// Shared by the class handlers that answer with JSON, a chart or a file; the print page uses
// NotFoundPage instead.
HttpResponse NoSuchClass() {
    return ErrorResponse(http::status::not_found, "Такого класса нет.");
}

HttpResponse NoSuchStudent() {
    return ErrorResponse(http::status::not_found, "Такого ученика нет.");
}

// Sends a chart with no-store, so that a browser asks again each time and does not show a picture
// drawn before the latest answers or roster change.
HttpResponse Svg(const std::string& svg) {
    HttpResponse response = ContentResponse(http::status::ok, "image/svg+xml", svg);
    response.set(http::field::cache_control, "no-store");
    return response;
}

// What a merge, a split or a rename could not do, in the teacher's words.
HttpResponse Refused(RosterChange change) {
    // A missing student or attempt gives 404, and a change that the roster's present state forbids
    // gives 409. Callers test for Done before they come here; it is listed so that the switch
    // names it, and the 500 after the switch answers if it arrives all the same.
    switch (change) {
    case RosterChange::NoSuchStudent:
        return NoSuchStudent();
    case RosterChange::NoSuchAttempt:
        return ErrorResponse(http::status::not_found, "Такой работы у этого ученика нет.");
    case RosterChange::OtherClass:
        return ErrorResponse(http::status::conflict,
                             "Ученики из разных классов: объединить можно только учеников одного "
                             "класса. Если класс записан неверно, сначала исправьте его.");
    case RosterChange::SameWork:
        return ErrorResponse(http::status::conflict,
                             "Оба ученика выполняли одну и ту же работу: это два разных ученика.");
    case RosterChange::OnlySpelling:
        return ErrorResponse(http::status::conflict,
                             "Все работы этого ученика записаны под этим именем: отделять нечего.");
    case RosterChange::Taken:
        return ErrorResponse(
            http::status::conflict,
            "Ученик с таким именем в этом классе уже есть в журнале: объедините их.");
    case RosterChange::Done:
        break;
    }
    return ErrorResponse(http::status::internal_server_error, "На сервере произошла ошибка.");
}

} // namespace

HttpResponse JournalApi::ListClasses(ApiCall&) {
    // Created as an array outright: with no classes the page gets [] and not null, which is what a
    // default json value would serialise to.
    nlohmann::json classes = nlohmann::json::array();
    for (const SchoolClass& schoolClass : storage_.Classes())
        classes.push_back({{"id", schoolClass.id},
                           {"name", schoolClass.name},
                           {"students", schoolClass.students},
                           {"works", schoolClass.works}});
    return JsonResponse(http::status::ok, {{"classes", std::move(classes)}});
}

HttpResponse JournalApi::ClassJournal(ApiCall& call) {
    // ids[0] is the number from the {id} segment of the path, so a route to this method must have
    // such a segment. The chart, CSV and print methods read the same ClassJournalData, so the four
    // views of a class rest on one storage query.
    const std::optional<ClassJournalData> journal = storage_.ClassJournal(call.ids[0]);
    if (!journal)
        return NoSuchClass();
    return JsonResponse(http::status::ok, ClassJournalJson(*journal));
}

HttpResponse JournalApi::ClassChart(ApiCall& call) {
    const std::optional<ClassJournalData> journal = storage_.ClassJournal(call.ids[0]);
    if (!journal)
        return NoSuchClass();
    return Svg(ClassChartSvg(*journal));
}

HttpResponse JournalApi::ClassJournalCsvFile(ApiCall& call) {
    const std::optional<ClassJournalData> journal = storage_.ClassJournal(call.ids[0]);
    if (!journal)
        return NoSuchClass();
    HttpResponse response =
        ContentResponse(http::status::ok, "text/csv; charset=utf-8", ClassJournalCsv(*journal));
    // The name is given twice: a plain ASCII one for clients that do not read filename*, and the
    // UTF-8 one that keeps Cyrillic. For a class named 7А the second is "Журнал 7А.csv" before
    // EncodedFileName encodes it for the header.
    response.set(http::field::content_disposition,
                 "attachment; filename=\"journal.csv\"; filename*=UTF-8''" +
                     EncodedFileName("Журнал " + journal->schoolClass.name + ".csv"));
    // The file holds progress that changes with new answers, so each download is built anew.
    response.set(http::field::cache_control, "no-store");
    return response;
}

HttpResponse JournalApi::ClassJournalPrint(ApiCall& call) {
    const std::optional<ClassJournalData> journal = storage_.ClassJournal(call.ids[0]);
    // This address is opened as a page of its own, so a missing class gets a page to read, not the
    // ErrorResponse of the sibling methods.
    if (!journal)
        return NotFoundPage();
    return ContentResponse(http::status::ok, "text/html; charset=utf-8",
                           ClassJournalPrintPage(*journal, clock_()));
}

HttpResponse JournalApi::StudentJournal(ApiCall& call) {
    const std::optional<StudentJournalData> journal = storage_.StudentJournal(call.ids[0]);
    if (!journal)
        return NoSuchStudent();
    return JsonResponse(http::status::ok, StudentJournalJson(*journal));
}

HttpResponse JournalApi::StudentChart(ApiCall& call) {
    const std::optional<StudentJournalData> journal = storage_.StudentJournal(call.ids[0]);
    if (!journal)
        return NoSuchStudent();
    return Svg(StudentChartSvg(*journal));
}

HttpResponse JournalApi::MergeStudent(ApiCall& call) {
    const std::optional<int64_t> into = WholeField(call.body, "into");
    // The empty optional is tested before it is read, and zero and negative numbers stop here,
    // before the storage is asked.
    if (!into || *into <= 0)
        return ErrorResponse(http::status::bad_request,
                             "Укажите, с каким учеником объединить: поле «into» — его номер.");
    // With {"into": 5} sent for student 5 the request ends here, so the storage is not asked to
    // merge a student with itself.
    if (*into == call.ids[0])
        return ErrorResponse(http::status::bad_request, "Ученика нельзя объединить с ним самим.");
    // The student of the path goes first and the one named in "into" second. Both are plain
    // numbers, so the compiler would not notice a swap.
    const RosterResult merged = storage_.MergeStudents(call.ids[0], *into);
    if (merged.change != RosterChange::Done)
        return Refused(merged.change);
    // The number sent back is the one in the storage's result, not one copied from the request.
    return JsonResponse(http::status::ok, {{"student", merged.student}});
}

HttpResponse JournalApi::SplitStudent(ApiCall& call) {
    const std::optional<int64_t> attempt = WholeField(call.body, "attempt");
    if (!attempt || *attempt <= 0)
        return ErrorResponse(http::status::bad_request,
                             "Укажите, какое написание отделить: поле «attempt» — номер работы "
                             "ученика под этим написанием.");
    // Here only the form of the number is known to be good; whether the attempt belongs to this
    // student, and whether there is another spelling to split off, comes back in split.change.
    const RosterResult split = storage_.SplitStudent(call.ids[0], *attempt);
    if (split.change != RosterChange::Done)
        return Refused(split.change);
    // A split answers 201, while a merge and a rename answer 200.
    return JsonResponse(http::status::created, {{"student", split.student}});
}

HttpResponse JournalApi::RenameStudent(ApiCall& call) {
    Student student;
    // The same check as in StudentApi::Join, so a name typed by the teacher obeys the rules for
    // one typed by a student. On an error the student may be filled in part, and is not used.
    if (const std::string error = StudentFields(call.body, student); !error.empty())
        return ErrorResponse(http::status::bad_request, error);
    const RosterResult renamed = storage_.RenameStudent(call.ids[0], student);
    if (renamed.change != RosterChange::Done)
        return Refused(renamed.change);
    // The class is one of the fields that may change, so the class number goes back along with the
    // student's.
    return JsonResponse(http::status::ok,
                        {{"student", renamed.student}, {"classId", renamed.classId}});
}

} // namespace tiklar
