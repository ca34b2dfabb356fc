/*
 * Reads the command line of tiklar-sheet into a ParsedSheetOptions, or into an error text for the
 * user, and builds the help text. ParseSheetOptions walks the arguments once and hands each option
 * that takes a value to ApplyValue, which stores it or refuses it. Rules that involve several
 * options wait until the walk is over: AimDraw turns families and history into draw weights, then
 * CheckPdfOptions and CheckFromOptions judge the combination. The helpers return an empty QString
 * for success, and Failed turns an error text into the final result. The list called given travels
 * along with the options, because a stored value alone does not show whether the user typed it.
 */
#include "SheetOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

#include "AimText.h"
#include "GeneratorSeed.h"
#include "HistoryFile.h"
#include "Languages.h"
#include "TaskFamilies.h"

namespace tiklar {

namespace {

QString Quoted(const QString& text) {
    return "\"" + text + "\"";
}

// Empty when ReadPlainDecimal refuses the text. The range is left to the caller, which has to test
// for a value before it looks at the number.
std::optional<uint64_t> ParseUnsigned(const QString& text) {
    return ReadPlainDecimal(text.toStdString());
}

QString CountError(const QString& text) {
    // The user's text goes in with the last arg, so a "%1" typed by the user is not taken for a
    // placeholder and filled in.
    return QString("Число заданий должно быть целым числом от 1 до %1, а не %2.")
        .arg(kSheetMaxTasks)
        .arg(Quoted(text));
}

QString MissingValue(const QString& option, const char* what) {
    return "После " + Quoted(option) + " нужно указать " + QString::fromUtf8(what) + ".";
}

// The family named by a number or by its name (letter case aside); 0 for none.
int FamilyNamed(const QString& item) {
    // Anything that reads as a number is judged as a number only: one outside 1 to
    // kTaskFamilyCount gives 0 and is not tried as a name. A number too large for int fails toInt,
    // falls through to the names and normally ends as 0 as well.
    const QString text = item.trimmed();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= kTaskFamilyCount ? number : 0;
    for (int family = 1; family <= kTaskFamilyCount; ++family)
        if (text.compare(QString::fromStdString(TaskFamilyName(family)), Qt::CaseInsensitive) == 0)
            return family;
    return 0;
}

// Names hold commas of their own, so they are separated by semicolons;
// numbers by commas or semicolons, a range of them by a hyphen.
QString ReadFamilies(std::vector<int>& families, const QString& list) {
    // Works in three levels: semicolons part the items, commas the parts of an item, a hyphen the
    // ends of a range. "1,5,21-24" is one item with three parts and adds 1, 5, 21, 22, 23 and 24.
    // Numbers found before a bad part stay in families, which does no harm because the caller then
    // drops the options as a whole.
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts)) {
        QStringList parts = item.split(u',');
        // The whole item is tried before its comma pieces are used, so that a name with a comma in
        // it is not cut into pieces that name nothing.
        if (FamilyNamed(item) != 0)
            parts = {item};
        for (const QString& part : parts) {
            // This split keeps empty parts, so first() has an element even for an empty part. A
            // single number is a range that ends where it starts. "5-3" is refused because last is
            // below first; "1-2-3" gets last equal to first and is refused by its size instead.
            const QStringList range = part.split(u'-');
            const int first = FamilyNamed(range.first());
            const int last = range.size() == 2 ? FamilyNamed(range.last()) : first;
            if (first == 0 || last == 0 || last < first || range.size() > 2)
                return "Неизвестное семейство заданий " + Quoted(part.trimmed()) +
                       ". Номера и названия семейств перечислены в tiklar-sheet --help.";
            // Families keep the order of their first mention and each is held once: "1-3,2" gives
            // 1, 2, 3. The list is not cleared at the start, so a second --families adds to the
            // first, whereas a second -n replaces the earlier count.
            for (int family = first; family <= last; ++family)
                if (std::find(families.begin(), families.end(), family) == families.end())
                    families.push_back(family);
        }
    }
    // A list that is empty or holds only semicolons gives the loop nothing to do, so it has to be
    // caught here.
    if (families.empty())
        return QStringLiteral("После \"--families\" нужно указать семейства заданий.");
    return {};
}

// Reads the value of one option into the options; returns the error text.
QString ApplyValue(SheetOptions& options, const QString& option, const QString& value) {
    // The count is tested for presence before it is dereferenced, and for range before the cast,
    // so the cast to int cannot cut it short. Zero is refused, which lets ParseSheetOptions read a
    // taskCount of 0 as "no -n".
    if (option == "-n") {
        const auto count = ParseUnsigned(value);
        if (!count || *count < 1 || *count > kSheetMaxTasks)
            return CountError(value);
        options.taskCount = static_cast<int>(*count);
        return {};
    }
    if (option == "--lang") {
        // "Pascal" as a teacher may well type it is the same language.
        const std::string name = value.toLower().toStdString();
        if (name == "all") {
            // No language stands for all of them. The reset also undoes an earlier --lang on the
            // same command line.
            options.language.reset();
            return {};
        }
        for (const LanguageRow& language : kLanguages) {
            if (name == language.option) {
                options.language = static_cast<int>(IndexOf(language.language));
                return {};
            }
        }
        return "Неизвестный язык " + Quoted(value) + ". Допустимы " +
               QString::fromStdString(LanguageList(&LanguageRow::option, ", ")) + " и all.";
    }
    if (option == "--seed") {
        // Kept as std::string because SeedRefusal words its message from the same text. No range
        // is checked beyond what ReadPlainDecimal accepts, so 0 is a seed like any other.
        const std::string text = value.toStdString();
        const auto seed = ReadPlainDecimal(text);
        if (!seed)
            return QString::fromStdString(SeedRefusal(text));
        options.seed = *seed;
        return {};
    }
    if (option == "--families")
        return ReadFamilies(options.families, value);
    if (option == "--aim") {
        // ReadAimText is called here only to refuse a bad text early. The text itself is stored,
        // not the weights read from it.
        const std::string text = value.toStdString();
        if (!ReadAimText(text))
            return "Веса после \"--aim\" не прочитаны: ожидаются " +
                   QString::number(kTaskFamilyCount) +
                   " весов видов заданий через запятую, точка с запятой и ошибки с их долями "
                   "(так их пишет сервер класса в команде ученика).";
        options.aim = text;
        return {};
    }
    if (option == "--variants") {
        const auto variants = ParseUnsigned(value);
        if (!variants || *variants < 1 || *variants > kSheetMaxVariants)
            return QString("Число вариантов должно быть целым числом от 1 до %1, а не %2.")
                .arg(kSheetMaxVariants)
                .arg(Quoted(value));
        options.variants = static_cast<int>(*variants);
        return {};
    }
    if (option == "--title") {
        // Trimming serves this test only; a title that passes is stored with its outer spaces, and
        // they count towards kSheetMaxTitle.
        if (value.trimmed().isEmpty())
            return "Заголовок после " + Quoted(option) + " не может быть пустым.";
        // The heading is one line, centred and wrapped to the page; a line break
        // typed into it (a quoted Enter in the shell) is refused rather than
        // silently joined or printed as a box.
        if (value.contains(
                QRegularExpression(QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"))))
            return "Заголовок после " + Quoted(option) +
                   " должен быть одной строкой, а в нём есть перевод строки.";
        // Above every variant, a few lines at most, so that the tasks still have the page.
        if (value.size() > kSheetMaxTitle)
            return QString("Заголовок может быть не длиннее %1 знаков, а в нём %2.")
                .arg(kSheetMaxTitle)
                .arg(value.size());
        options.title = value;
        return {};
    }
    // The options handled above have returned by now, so what is left takes a file name, and one
    // test for an empty name covers them all.
    if (value.isEmpty())
        return "Имя файла после " + Quoted(option) + " не может быть пустым.";
    // The last branch takes whatever is not named before it, which is -o and --key only because
    // ValueName lets nothing else through. A new option added to ValueName without a branch of its
    // own in this function would end up overwriting keyPath.
    if (option == "--pdf")
        options.pdfPath = value;
    else if (option == "--key-pdf")
        options.keyPdfPath = value;
    else if (option == "--from")
        options.fromPath = value;
    else if (option == "--weights")
        options.weightsPath = value;
    else
        (option == "-o" ? options.sheetPath : options.keyPath) = value;
    return {};
}

// What the value of an option is called; null for anything that is not an option
// with a value.
const char* ValueName(const QString& option) {
    // This is also the parser's test for a known option: null makes ParseSheetOptions report an
    // unknown parameter. Options without a value, --answers and --duplex, are therefore handled
    // before this is asked, and so is --key when there is a PDF.
    if (option == "-n")
        return "число заданий";
    if (option == "--lang")
        return "язык";
    if (option == "--seed")
        return "начальное значение генератора";
    if (option == "-o" || option == "--key" || option == "--pdf" || option == "--key-pdf" ||
        option == "--from" || option == "--weights")
        return "имя файла";
    if (option == "--families")
        return "семейства заданий";
    if (option == "--variants")
        return "число вариантов";
    if (option == "--title")
        return "заголовок";
    if (option == "--aim")
        return "веса заданий";
    return nullptr;
}

// Existing files compare by their canonical path, so that links and "./" are seen
// through; a file that is yet to be created can only be compared by its absolute path.
bool SameFile(const QString& first, const QString& second) {
    // canonicalFilePath is empty for a file that does not exist, so without the exists() tests two
    // different new files would compare as equal. For new files cleanPath removes "./" and "..",
    // so "a.pdf" and "./a.pdf" still match.
    const QFileInfo one(first);
    const QFileInfo other(second);
    if (one.exists() && other.exists())
        return one.canonicalFilePath() == other.canonicalFilePath();
    return QDir::cleanPath(one.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

// Starts from a fresh result, so the options read before the error do not reach the caller.
ParsedSheetOptions Failed(const QString& error) {
    ParsedSheetOptions parsed;
    parsed.error = error;
    return parsed;
}

// The draw aimed by --families and --weights; an error text when the history
// cannot be read.
QString AimDraw(SheetOptions& options) {
    // With neither option aimedBy is left untouched, which keeps a plain draw apart from one aimed
    // with even weights.
    if (options.families.empty() && options.weightsPath.isEmpty())
        return {};
    DrawWeights weights = EvenWeights();
    if (!options.weightsPath.isEmpty()) {
        // ReadHistoryFile takes a plain char path, so the name is first put into the encoding the
        // file system uses.
        const QByteArray path = QFile::encodeName(options.weightsPath);
        const HistoryFileReading read = ReadHistoryFile(path.constData());
        if (!read)
            return read.errorText;
        // A reading without records is not an error in itself: a history file that exists but
        // holds none goes on to WeightsFromHistory. Only when the file is absent too is the user
        // told, as a mistyped name would otherwise pass unnoticed.
        if (read.reading.records.empty() && !QFileInfo::exists(options.weightsPath))
            return "Файл истории ответов " + Quoted(options.weightsPath) + " не найден.";
        weights = WeightsFromHistory(read.reading.records);
    }
    // Has to come after the history, whose weights replace the whole set; narrowed earlier, the
    // families would be lost again.
    if (!options.families.empty())
        KeepOnlyFamilies(weights, options.families);
    options.aimedBy = weights;
    return {};
}

// A sheet of the tasks a file holds: the file says how many tasks there are and
// in which languages, and it is only read.
ParsedSheetOptions CheckFromOptions(const ParsedSheetOptions& parsed, const QStringList& given) {
    // Goes by what was typed, not by the stored values, so even an option that repeats a default
    // is refused. The first one in this list that was given is the one named in the error,
    // whatever its place on the command line.
    for (const char* option : {"-n", "--lang", "--seed", "--aim", "--families", "--weights"})
        if (given.contains(option))
            return Failed("С \"--from\" задания, их число и языки берутся из файла заданий: "
                          "параметр " +
                          Quoted(option) + " не указывается.");
    const SheetOptions& options = parsed.options;
    // Both outputs are compared, since either PDF would replace the task file. The key's path is
    // empty when no --key-pdf was given and is then skipped.
    for (const QString& written : {options.pdfPath, options.keyPdfPath})
        if (!written.isEmpty() && SameFile(written, options.fromPath))
            return Failed("Файл заданий " + Quoted(options.fromPath) +
                          " только читается: PDF записывается в другой файл.");
    return parsed;
}

// given: the options of the command line, without their values.
ParsedSheetOptions CheckPdfOptions(const ParsedSheetOptions& parsed, const QStringList& given) {
    // "--pdf" was there only as the value of another option.
    if (!given.contains("--pdf"))
        return Failed("Не указан файл PDF: --pdf ФАЙЛ.");
    // Asks the list of given options rather than sheetPath, as -o has a default name and its path
    // does not tell whether the user chose it.
    if (given.contains("-o"))
        return Failed("Параметры \"-o\" и \"--pdf\" нельзя указывать вместе: PDF записывается "
                      "вместо файла заданий.");
    if (given.contains("--answers"))
        return Failed("С \"--pdf\" ответы печатаются на страницах ключа: вместо \"--answers\" "
                      "укажите \"--key\".");
    const SheetOptions& options = parsed.options;
    if (options.pdfKey && !options.keyPdfPath.isEmpty())
        return Failed("Укажите что-то одно: \"--key\" (ключ в том же PDF после вариантов) или "
                      "\"--key-pdf ФАЙЛ\" (ключ в отдельном PDF).");
    // pdfPath is filled at this point: --pdf was found among the given options, and ApplyValue
    // refuses an empty name.
    if (!options.keyPdfPath.isEmpty() && SameFile(options.keyPdfPath, options.pdfPath))
        return Failed("Ключ нельзя записывать в тот же файл, что и варианты: укажите для "
                      "\"--key-pdf\" другой файл.");
    // Leaves before the total is worked out, because with --from the file sets the number of tasks
    // and taskCount is still 0.
    if (!options.fromPath.isEmpty())
        return CheckFromOptions(parsed, given);
    // Each factor can be within its own limit and the product still too large: 300 variants of 400
    // tasks make 120000, above the 100000 the help names. Widening one factor first makes the
    // multiplication 64-bit.
    const qint64 total = qint64{options.variants} * options.taskCount;
    if (total > kSheetMaxTasks)
        return Failed(QString("Всего заданий в PDF (--variants × -n) может быть не больше %1, "
                              "а не %2.")
                          .arg(kSheetMaxTasks)
                          .arg(total));
    return parsed;
}

} // namespace

// Stops at the first error, so the user sees one message at a time, in the order of the command
// line for single options and then in the order of the checks below.
ParsedSheetOptions ParseSheetOptions(const QStringList& arguments) {
    ParsedSheetOptions parsed;
    // Help is given whatever else the command line holds.
    if (arguments.contains("-h") || arguments.contains("--help")) {
        // The search covers values too, so "--title -h" also ends in the help.
        parsed.helpWanted = true;
        return parsed;
    }
    // A PDF carries its key on pages of its own, so there --key names no file.
    const bool pdf = arguments.contains("--pdf");
    // Holds options only: a value is skipped over by ++at further down and never gets in, so a
    // file named like an option is not mistaken for one in the later checks.
    QStringList given;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString& argument = arguments[at];
        given << argument;
        if (argument == "--answers") {
            parsed.options.withAnswers = true;
            continue;
        }
        if (argument == "--duplex") {
            parsed.options.duplex = true;
            continue;
        }
        // Whether there is a PDF was settled before the loop, so --key means the same on either
        // side of --pdf. "--key --pdf a.pdf" passes, while "--key k.txt --pdf a.pdf" is refused
        // with a hint; without this test k.txt would be reported as an unknown parameter.
        if (pdf && argument == "--key") {
            if (at + 1 < arguments.size() && !arguments[at + 1].startsWith('-'))
                return Failed("С \"--pdf\" ключ печатается в том же PDF после вариантов: "
                              "\"--key\" указывается без имени файла. Ключ в отдельном PDF "
                              "даёт \"--key-pdf ФАЙЛ\".");
            parsed.options.pdfKey = true;
            continue;
        }
        const char* valueName = ValueName(argument);
        if (!valueName)
            return Failed("Неизвестный параметр " + Quoted(argument) + ".");
        // Must come before ++at below, which would otherwise step past the end of the list.
        if (at + 1 == arguments.size())
            return Failed(MissingValue(argument, valueName));
        // The next argument is the value even when it begins with a hyphen: "-o --pdf" names a
        // file "--pdf", the case CheckPdfOptions sorts out first.
        const QString error = ApplyValue(parsed.options, argument, arguments[++at]);
        if (!error.isEmpty())
            return Failed(error);
    }
    // Waits for the end of the loop because --families and --weights may come in either order and
    // are combined. With --from it is skipped, so no history is read for options that are refused
    // anyway.
    if (parsed.options.fromPath.isEmpty())
        if (const QString error = AimDraw(parsed.options); !error.isEmpty())
            return Failed(error);
    if (parsed.options.taskCount == 0 && parsed.options.fromPath.isEmpty())
        return Failed(QString("Не указано число заданий: -n N, от 1 до %1.").arg(kSheetMaxTasks));
    if (pdf)
        return CheckPdfOptions(parsed, given);
    // Reached only without --pdf. This is also where --from alone ends up, since the task count
    // check above lets it through.
    for (const char* option : {"--variants", "--title", "--duplex", "--key-pdf", "--from", "--aim"})
        if (given.contains(option))
            return Failed("Параметр " + Quoted(option) + " действует только вместе с \"--pdf\".");
    // Both files are appended to in chunks of their own; one file would get them interleaved.
    if (!parsed.options.keyPath.isEmpty() &&
        SameFile(parsed.options.keyPath, parsed.options.sheetPath))
        return Failed("Ключ нельзя записывать в файл заданий: укажите для --key другой файл.");
    return parsed;
}

namespace {

// "  1  обмен соседних, …" a line each.
QString FamilyList() {
    // The number is padded to two places so that the names line up, and it is the same number
    // FamilyNamed accepts. The name is joined on after arg, so a percent sign in it would stay as
    // it is.
    QString list;
    for (int family = 1; family <= kTaskFamilyCount; ++family)
        list += QString("  %1  ").arg(family, 2) + QString::fromStdString(TaskFamilyName(family)) +
                u'\n';
    return list;
}

} // namespace

// The "%1" in the text takes the language names; the family list is appended after arg and is not
// searched for placeholders. The limits, such as 100000 tasks, 1000 variants and 200 characters of
// title, are typed out in the text and do not follow the constants, so a change to kSheetMaxTasks,
// kSheetMaxVariants or kSheetMaxTitle has to be made here as well. The refusal in ReadFamilies
// sends the user to the list at the end, which therefore has to stay part of the help.
QString SheetHelpText() {
    return QString::fromUtf8(
               R"(Использование: tiklar-sheet -n N [--lang ЯЗЫК] [--answers] [--seed S] [-o ФАЙЛ] [--key ФАЙЛ]
                    [--families СПИСОК] [--weights ИСТОРИЯ]
       tiklar-sheet --pdf ФАЙЛ -n N [--variants V] [--title ТЕКСТ]
                    [--key | --key-pdf КЛЮЧ] [--duplex] [--lang ЯЗЫК] [--seed S]
                    [--families СПИСОК] [--weights ИСТОРИЯ]
       tiklar-sheet --pdf ФАЙЛ --from ЗАДАНИЯ [--variants V] [--title ТЕКСТ]
                    [--key | --key-pdf КЛЮЧ] [--duplex]

Дописывает N новых заданий в конец файла заданий точно в том виде, в каком
тренажёр сохраняет задание кнопкой «В файл». Файлы записываются в кодировке
Windows-1251, строки заканчиваются парой CR LF.

Параметры:
  -n N          сколько заданий добавить, от 1 до 100000 (обязательно)
  --lang ЯЗЫК   язык программы: %1 или
                all — все пять языков в каждом задании (так по умолчанию)
  --answers     добавить к каждому заданию строку с ответом
  --seed S      начальное значение генератора, целое число от 0 до
                18446744073709551615: с тем же S получается тот же лист
  -o ФАЙЛ       файл заданий; по умолчанию «Задания Тиклар - Vuvovoroz azavurod.txt»
                в текущем каталоге
  --key ФАЙЛ    дописать в ФАЙЛ ключ: для каждого задания его номер, ответ и
                ход выполнения фрагмента по шагам (для двух массивов — при
                каких i выполняется условие фрагмента и сколько таких i)
  --families СПИСОК
                брать задания только этих семейств (список ниже): номера через
                запятую, диапазоны через дефис (1,5,21-24) или названия через
                точку с запятой
  --weights ИСТОРИЯ
                брать задания чаще там, где в файле истории ответов ИСТОРИЯ
                («История ответов.txt» тренажёра или файл, сохранённый
                веб-страницей) много неверных ответов, по тому же правилу, что
                «Тренировка по слабым местам»; вместе с --families — только
                из этих семейств
  -h, --help    показать эту справку

Лист для печати (PDF, формат A4):
  --pdf ФАЙЛ    записать вместо файла заданий PDF для печати: каждый вариант
                с новой страницы, с заголовком, строкой для фамилии, класса и
                даты и заданиями с местом для ответа; шрифты встроены в файл.
                Вместе с -o и --answers не указывается
  --variants V  сколько вариантов по N заданий, от 1 до 1000 (по умолчанию 1);
                в одном варианте фрагменты программ не повторяются
  --title ТЕКСТ
                заголовок каждого варианта, одна строка до 200 знаков;
                по умолчанию «ЕГЭ по информатике. Обработка массива»
  --key         с --pdf без имени файла: после вариантов напечатать ключ —
                таблицу ответов (вариант × задание), разбор каждого задания по
                шагам и начальное значение генератора
  --key-pdf КЛЮЧ
                тот же ключ записать в отдельный PDF КЛЮЧ, чтобы варианты и
                ключ печатались порознь; в ФАЙЛЕ тогда только варианты
  --duplex      для двусторонней печати: каждый вариант и ключ занимают чётное
                число страниц (в конце при нужде пустая страница), так что на
                одном листе никогда не оказываются два варианта
  --aim ВЕСА    задания по слабым местам ученика: веса видов заданий и доли его
                ошибок, как их пишет сервер класса в команде, печатающей
                вариант работы «по слабым местам»; с тем же --seed получаются
                те же задания, что на странице ученика
  --from ЗАДАНИЯ
                вместо новых заданий напечатать задания из файла ЗАДАНИЯ,
                записанного кнопкой «В файл» или программой tiklar-sheet
                (Windows-1251, с ответами или без, на одном языке или на всех
                пяти), по порядку файла; с --variants они делятся на V
                вариантов поровну. Ключ составляется из строк «Ответ:»;
                -n, --lang и --seed тогда не указываются

Вверху каждой страницы варианта стоят заголовок, «Вариант N» и «стр. k из n»
(страницы этого варианта), на страницах ключа — «Ответы» и их счёт; внизу —
номер страницы в файле.

PDF сначала записывается во временный файл рядом с ФАЙЛОМ («~» и имя ФАЙЛА) и
заменяет его только целиком; если запись не удалась или была прервана, прежний
ФАЙЛ остаётся нетронутым. То же с ключом в КЛЮЧЕ; он встаёт на место первым.
Файл ЗАДАНИЯ только читается; если он не найден, не читается или записан не
в том виде (другая кодировка, двоичный файл, файл оборван), программа называет
строку и PDF не записывает.

Без --seed генератор запускается один раз от времени суток, как в тренажёре,
а дальше задания берутся из одной продолжающейся последовательности, поэтому
задания одного запуска не повторяются. Использованное начальное значение
выводится по окончании работы и записывается в ключ: с ним лист можно
получить ещё раз.

Если запись не удалась или была прервана (Ctrl+C), оба файла остаются
такими, какими были до запуска.

Коды завершения: 0 — задания добавлены, 1 — ошибка записи файла,
2 — неверные параметры, 130 — работа прервана (Ctrl+C).

Семейства заданий (для --families):
)")
               .arg(QString::fromStdString(LanguageList(&LanguageRow::option, ", "))) +
           FamilyList();
}

} // namespace tiklar
