#pragma once

#include <string>

#include "ApiPart.h"

namespace tiklar {

// The teacher's journal: the roster of classes and students across works,
// each class's and each student's progress over the term, its pictures, CSV
// and print page, and the teacher's merges, splits and renames.
class JournalApi : ApiPart {
public:
    JournalApi(ClassStorage& storage, ClassClock clock) : ApiPart(storage, std::move(clock)) {}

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
};

} // namespace tiklar
