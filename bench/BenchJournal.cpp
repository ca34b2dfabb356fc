// The teacher's journal as the server builds it: a class of 30 students over
// 50 works from records in memory (goal: at most 50 ms), a class's page read
// from the SQLite data of a school of 1,000 students and 200 works and built
// (goal: at most 100 ms), and the aimed draw of a join (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>

#include "AimText.h"
#include "AimedWork.h"
#include "AttemptDraw.h"
#include "Journal.h"
#include "Misreadings.h"
#include "SqliteStorage.h"
#include "VariantDraw.h"

namespace {

// Term, Fill and History's callers share this count, but the works inserted by Fill carry
// task_count as a literal 10 in the SQL, so both have to change together.
constexpr int kTasks = 10;
// Base of the made-up times, fixed so that the data doesn't depend on the clock. Works follow it a
// day apart in Term and an hour apart in Fill, answers in History a minute apart.
constexpr int64_t kTermStart = 1'800'000'000;

// The seed is fixed and each builder makes its own instance, so a run measures the same data as
// the run before. A draw added or moved in a builder shifts the values drawn after it.
class Randomness {
public:
    // Both ends of the distribution are inclusive, hence bound - 1: Below(10) gives 0 to 9. The
    // bound must be at least 1, or the range would be empty.
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    // Draws indexes 0 to 22, so AllMisreadings() must hold at least 23 entries; entries past those
    // would not be drawn.
    std::string Misreading() {
        return std::string(
            tiklar::CodeOf(tiklar::AllMisreadings()[static_cast<std::size_t>(Below(23))]));
    }

private:
    std::mt19937 random_{2027};
};

// A class over a term: every student in most works, most tasks answered, a
// third of them wrong with a misreading or two.
tiklar::ClassJournalData Term(int students, int works) {
    Randomness random;
    tiklar::ClassJournalData journal;
    journal.schoolClass = {1, "9А", students, works};
    for (int s = 1; s <= students; ++s)
        journal.students.push_back({s, 1, "9А", "Фамилия" + std::to_string(s), "Имя"});
    // Runs on across the works, so an attempt's id is unique in the whole journal and not just in
    // its work.
    int64_t attempt = 0;
    for (int w = 1; w <= works; ++w) {
        tiklar::Work work;
        work.id = w;
        work.title = "Работа " + std::to_string(w);
        work.taskCount = kTasks;
        work.created = kTermStart + w * 86'400;
        journal.works.push_back(work);
        for (int s = 1; s <= students; ++s) {
            // One student in ten misses a work: 30 students and 50 works leave about 1,350
            // attempts of 1,500. A skipped student uses up no attempt id.
            if (random.Below(10) == 0)
                continue;
            tiklar::JournalAttempt one;
            one.studentId = s;
            one.record.attempt.id = ++attempt;
            one.record.attempt.workId = w;
            one.record.attempt.started = work.created;
            for (int task = 1; task <= kTasks; ++task) {
                // Added for unanswered tasks too, so the fragment of task n stays at index n - 1.
                // The braces evaluate left to right, which keeps the order of the three draws
                // fixed.
                one.record.fragments.push_back(
                    {1 + random.Below(6), random.Below(8), random.Below(4)});
                // 0 to 7 of ten values: about eight tasks in ten get an answer, the others have a
                // fragment alone.
                if (random.Below(10) < 8) {
                    tiklar::GivenAnswer given{task, " 5", random.Below(3) != 0,
                                              work.created + task};
                    // One or two codes, drawn independently, so the same code can come twice.
                    if (!given.right)
                        for (int n = 1 + random.Below(2); n > 0; --n)
                            given.diagnosis.push_back(random.Misreading());
                    one.record.answers.push_back(std::move(given));
                }
            }
            journal.attempts.push_back(std::move(one));
        }
    }
    return journal;
}

void BM_ClassJournalOfATerm(benchmark::State& state) {
    // Built before the loop, so the timing covers making the JSON and dumping it to text, not
    // making the data.
    const tiklar::ClassJournalData journal = Term(30, 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::ClassJournalJson(journal).dump());
}
BENCHMARK(BM_ClassJournalOfATerm)->Unit(benchmark::kMillisecond);

void BM_ClassJournalCsvAndChart(benchmark::State& state) {
    const tiklar::ClassJournalData journal = Term(30, 50);
    // Both outputs are made in each iteration, so the reported time is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(tiklar::ClassJournalCsv(journal));
        benchmark::DoNotOptimize(tiklar::ClassChartSvg(journal));
    }
}
BENCHMARK(BM_ClassJournalCsvAndChart)->Unit(benchmark::kMillisecond);

// A school's data in a scratch folder: 1,000 students in 34 classes, 200 works,
// each given to one class and done by its students.
class School {
public:
    School() {
        // mkdtemp writes the folder's final name over the six X's in place, so it needs a writable
        // buffer, and pattern then holds the real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tiklar-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        storage_ = std::make_unique<tiklar::SqliteStorage>(folder_ + "/class.sqlite3");
        // Fill inserts rows and creates no tables, so the storage has to be constructed, schema
        // included, before it runs.
        Fill();
    }
    // The storage goes first, so the database isn't in use when its folder is deleted. The
    // error_code overload reports a failed removal without throwing from the destructor.
    ~School() {
        storage_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    tiklar::SqlStorage& Storage() { return *storage_; }

private:
    void Fill() {
        Randomness random;
        storage_->Connections().Run([&](tiklar::SqlDatabase& db) {
            // One transaction around all the inserts: SQLite would otherwise commit each statement
            // on its own, and there are 5,884 attempts with 58,840 tasks, besides the answers.
            tiklar::SqlTransaction transaction(db);
            constexpr int kClasses = 34;
            for (int c = 1; c <= kClasses; ++c)
                db.Query("INSERT INTO classes (id, name, name_key) VALUES (?1, ?2, ?2)")
                    .Bind(1, int64_t{c})
                    .Bind(2, "класс " + std::to_string(c))
                    .Run();
            // Students are dealt to the classes in turn: student 34 goes to class 34, student 35
            // back to class 1. The attempts loop below relies on this rule.
            for (int s = 1; s <= 1000; ++s)
                db.Query("INSERT INTO students (id, class_id, surname, name) VALUES (?1, ?2, ?3, "
                         "'Имя')")
                    .Bind(1, int64_t{s})
                    .Bind(2, int64_t{1 + (s - 1) % kClasses})
                    .Bind(3, "Фамилия" + std::to_string(s))
                    .Run();
            int64_t attempt = 0;
            for (int w = 1; w <= 200; ++w) {
                const int c = 1 + (w - 1) % kClasses;
                db.Query("INSERT INTO works (id, title, code, mode, task_count, lang, created, "
                         "class_id) VALUES (?1, ?2, ?3, 'training', 10, 0, ?4, ?5)")
                    .Bind(1, int64_t{w})
                    .Bind(2, "Работа " + std::to_string(w))
                    .Bind(3, "W" + std::to_string(w))
                    .Bind(4, kTermStart + w * 3600)
                    .Bind(5, int64_t{c})
                    .Run();
                // Steps through exactly the students of class c: for class 7 they are 7, 41 and so
                // on to 993, 30 in all. Another way of dealing students out would give works to
                // the wrong class.
                for (int s = c; s <= 1000; s += kClasses) {
                    ++attempt;
                    // ?3 fills both token_hash and student_key, so each attempt gets a value of
                    // its own in both columns.
                    db.Query(
                          "INSERT INTO attempts (id, work_id, token_hash, surname, name, class, "
                          "lang, seed, started, student_key, student_id) VALUES (?1, ?2, ?3, ?6, "
                          "'Имя', 'класс', 0, '1', ?4, ?3, ?5)")
                        .Bind(1, attempt)
                        .Bind(2, int64_t{w})
                        .Bind(3, "t" + std::to_string(attempt))
                        .Bind(4, kTermStart + w * 3600)
                        .Bind(5, int64_t{s})
                        .Bind(6, "Фамилия" + std::to_string(s))
                        .Run();
                    for (int task = 1; task <= kTasks; ++task) {
                        db.Query("INSERT INTO tasks (attempt_id, number, text, listing_rows, "
                                 "expected, explanation, kind, variant, action) VALUES (?1, ?2, "
                                 "'текст', 3, ' 5', 'разбор', ?3, ?4, ?5)")
                            .Bind(1, attempt)
                            .Bind(2, int64_t{task})
                            .Bind(3, int64_t{1 + random.Below(6)})
                            .Bind(4, int64_t{random.Below(8)})
                            .Bind(5, int64_t{random.Below(4)})
                            .Run();
                        if (random.Below(10) < 8) {
                            const bool right = random.Below(3) != 0;
                            // A wrong answer gets a single code here, where Term gives one or two;
                            // a right one draws none, as the conditional evaluates just the chosen
                            // side.
                            db.Query("INSERT INTO answers (attempt_id, number, answer, is_right, "
                                     "time, diagnosis) VALUES (?1, ?2, ' 5', ?3, ?4, ?5)")
                                .Bind(1, attempt)
                                .Bind(2, int64_t{task})
                                .Bind(3, int64_t{right})
                                .Bind(4, kTermStart + w * 3600 + task)
                                .Bind(5, right ? std::string() : random.Misreading())
                                .Run();
                        }
                    }
                }
            }
            transaction.Commit();
        });
    }

    std::string folder_;
    std::unique_ptr<tiklar::SqliteStorage> storage_;
};

void BM_ClassPageOfASchool(benchmark::State& state) {
    // The benchmark library may call this function several times while it settles the number of
    // iterations; the school is then filled again, outside the timing.
    School school;
    for (auto _ : state) {
        // Fill creates class 7, so the result is dereferenced unchecked. The page covers 30
        // students and six works (7, 41, 75, 109, 143, 177), and the database read is timed along
        // with the JSON.
        const std::optional<tiklar::ClassJournalData> journal = school.Storage().ClassJournal(7);
        benchmark::DoNotOptimize(tiklar::ClassJournalJson(*journal).dump());
    }
}
BENCHMARK(BM_ClassPageOfASchool)->Unit(benchmark::kMillisecond);

void BM_StudentPageOfASchool(benchmark::State& state) {
    School school;
    for (auto _ : state) {
        // Student 7 belongs to class 7 and so has six attempts, one for each of its works.
        const std::optional<tiklar::StudentJournalData> journal =
            school.Storage().StudentJournal(7);
        benchmark::DoNotOptimize(tiklar::StudentJournalJson(*journal).dump());
    }
}
BENCHMARK(BM_StudentPageOfASchool)->Unit(benchmark::kMillisecond);

// A student's answers over a term: 300 tasks, a third wrong.
std::vector<tiklar::AnsweredTask> History() {
    Randomness random;
    std::vector<tiklar::AnsweredTask> answers;
    for (int n = 0; n < 300; ++n) {
        tiklar::AnsweredTask task;
        task.time = kTermStart + n * 60;
        task.fragment = {1 + random.Below(6), random.Below(8), random.Below(4)};
        task.right = random.Below(3) != 0;
        task.answer = " 5";
        for (int at = 0; at < 4; ++at)
            task.atStake.push_back(random.Misreading());
        // Taken from the codes at stake, so a wrong answer's diagnosis is one its task could have
        // revealed.
        if (!task.right)
            task.diagnosis.push_back(task.atStake.front());
        answers.push_back(std::move(task));
    }
    return answers;
}

// The aimed draw of a join: the weights from the history, then the variant's
// ten tasks drawn by them.
void BM_AimedDrawAtJoin(benchmark::State& state) {
    const std::vector<tiklar::AnsweredTask> answers = History();
    uint64_t seed = 1;
    for (auto _ : state) {
        const std::string aim = tiklar::AimOf(answers);
        // The seed grows with each iteration, so the time averages over different variants. The
        // aim is written to text and read back inside the timing, and the text must parse, as the
        // result is dereferenced.
        tiklar::VariantDraw draw(++seed, 0, tiklar::AimedTaskDraw(*tiklar::ReadAimText(aim)));
        draw.StartVariant();
        for (int n = 0; n < kTasks; ++n)
            benchmark::DoNotOptimize(draw.NextTask().c);
    }
}
BENCHMARK(BM_AimedDrawAtJoin)->Unit(benchmark::kMicrosecond);

// The whole of a join's drawing, texts, explanations and misreadings at stake
// too, aimed and ordinary.
void BM_JoinTasks(benchmark::State& state) {
    // The aim is worked out once before the loop, so its cost, timed in BM_AimedDrawAtJoin, is
    // left out here.
    const std::string aim = state.range(0) ? tiklar::AimOf(History()) : std::string();
    uint64_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(tiklar::DrawAttemptTasks(++seed, 0, kTasks, aim));
}
// Argument 0 runs the ordinary draw and 1 the aimed one, so their difference shows what aiming
// adds to the drawing.
BENCHMARK(BM_JoinTasks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
