#include "ClassProgram.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ClassApi.h"
#include "ClassOptions.h"
#include "HttpServer.h"
#include "PostgresStorage.h"
#include "Secrets.h"
#include "SqliteImport.h"
#include "SqliteStorage.h"

namespace tiklar {

namespace {

// The threads that take requests.
int ThreadCount(const ClassOptions& options) {
    if (options.threads > 0)
        return options.threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Fail(const std::string& message, int code) {
    std::cerr << "tiklar-class: " << message << '\n';
    return code;
}

// What a failure of the database library means, said in Russian first; the
// library's own text follows «Подробности:», without any password of the URL.
std::string DatabaseTrouble(const std::string& what, const std::string& url) {
    const auto says = [&what](const char* text) { return what.find(text) != std::string::npos; };
    std::string meaning;
    if (says("password") || says("authentication"))
        meaning = "база не приняла пользователя или пароль. Проверьте их в адресе базы или в "
                  "файле пароля";
    else if (says("does not exist"))
        meaning = "на сервере нет такой базы или такого пользователя. Проверьте их имена в адресе";
    else if (says("invalid") || says("missing") || says("URI") || says("unrecognized"))
        meaning = "адрес базы записан с ошибкой. Он должен быть вида "
                  "postgresql://пользователь@сервер/база";
    else if (says("Connection refused") || says("timeout") || says("could not translate") ||
             says("No such file") || says("could not connect") || says("connection to server"))
        meaning = "сервер базы не отвечает по этому адресу. Проверьте адрес и что сервер "
                  "PostgreSQL запущен";
    else
        meaning = "база данных ответила ошибкой";
    std::string details = url.empty() ? what : WithoutSecrets(what, url);
    while (!details.empty() && (details.back() == '\n' || details.back() == ' '))
        details.pop_back();
    return meaning + ".\nПодробности: " + details;
}

// The password of the database from the first line of a file that only its
// owner may read; empty with the error set when it cannot be had.
std::string ReadPasswordFile(const std::string& file, std::string& error) {
    struct stat info {};
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0 || ::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "файл пароля базы " + file + " не прочитан (" +
                (handle < 0 ? std::string(std::strerror(errno)) : "это не файл") + ").";
        if (handle >= 0)
            ::close(handle);
        return {};
    }
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        ::close(handle);
        error = "файл пароля базы " + file +
                " могут читать и другие пользователи: оставьте "
                "его только владельцу (chmod 600 " +
                file + ").";
        return {};
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(handle, buffer, sizeof buffer)) > 0 && text.size() < 65536;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(handle);
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.empty())
        error = "в файле пароля базы " + file + " нет пароля: он должен быть в первой строке.";
    return text;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// --import-sqlite FILE: the school's file, brought up to this program's
// schema, copied into the empty database.
int Import(const std::string& file, SqlStorage& into) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Fail("файла " + file + " нет: укажите файл class.sqlite3 из папки данных школы.", 2);
    std::vector<std::pair<std::string, int64_t>> copied;
    try {
        SqliteStorage from(file);
        copied = ImportSqlite(from, into);
    } catch (const StorageError& error) {
        return Fail("данные из " + file + " не перенесены: " + DatabaseTrouble(error.what(), ""),
                    2);
    }
    std::cout << "Данные из " << file << " перенесены в базу. Строк по таблицам:";
    const char* separator = " ";
    for (const auto& [table, rows] : copied) {
        std::cout << separator << table << ' ' << rows;
        separator = ", ";
    }
    std::cout << ".\n";
    return 0;
}

// --check-database: reachable, and of a schema this program can use; nothing
// is written. 0 when it is ready, 1 when it needs --migrate, 2 when newer.
int CheckDatabase(SqlStorage& storage, const std::string& where) {
    const int64_t version = storage.SchemaVersion();
    const int64_t current = SqlStorage::CurrentSchema();
    if (version > current)
        return Fail("данные " + where + " записаны более новой версией программы (схема " +
                        std::to_string(version) + ", эта программа знает схему " +
                        std::to_string(current) + "). Обновите программу.",
                    2);
    if (version < current) {
        std::cout << "Данные доступны " << where << ", но их схема " << version
                  << " старше схемы программы " << current
                  << ": выполните tiklar-class --migrate.\n";
        return 1;
    }
    std::cout << "Данные доступны " << where << ", схема " << version
              << " — та, что нужна программе.\n";
    return 0;
}

// Creates the folder and any missing parents; only the owner may look in.
// Empty when the folder is there; else why it is not, in Russian.
std::string MakeDataDir(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return std::strerror(errno);
        if (::stat(part.c_str(), &info) != 0)
            return std::strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return part + " — это файл, а не папка";
        if (slash == std::string::npos)
            return {};
    }
}

// Whether the server may write in the folder: a file made, written to disk
// and removed, as the database and its log will be. Empty when it may; else
// the system's reason.
std::string WriteTrouble(const std::string& folder) {
    const std::string probe = folder + "/.tiklar-class-write-test";
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return std::strerror(errno);
    const bool written = ::write(file, "ok", 2) == 2 && ::fsync(file) == 0;
    const int writeError = errno;
    ::close(file);
    ::unlink(probe.c_str());
    return written ? std::string() : std::strerror(writeError);
}

// One line from the terminal, without showing what is typed; from a pipe as it comes.
bool ReadSecretLine(const char* prompt, std::string& line) {
    std::cerr << prompt << std::flush;
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    return read;
}

bool StorePassword(ClassStorage& storage, const std::string& password) {
    const std::optional<std::string> hash = HashPassword(password);
    if (!hash)
        return false;
    storage.SetPasswordHash(*hash);
    return true;
}

int SetPassword(ClassStorage& storage) {
    std::string first;
    std::string second;
    if (!ReadSecretLine("Новый пароль учителя: ", first) ||
        !ReadSecretLine("Повторите пароль: ", second))
        return Fail("пароль не введён.", 2);
    if (first.empty())
        return Fail("пароль не может быть пустым.", 2);
    if (first != second)
        return Fail("пароли не совпадают, пароль не изменён.", 2);
    if (!StorePassword(storage, first))
        return Fail("не хватило памяти, чтобы сохранить пароль.", 1);
    std::cout << "Пароль учителя сохранён.\n";
    return 0;
}

// Every IPv4 address of the machine but the loopback: what the students type.
std::vector<std::string> MachineAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.push_back(text);
    }
    ::freeifaddrs(list);
    return addresses;
}

// The addresses the server is reached at, as the students type them.
std::vector<std::string> ListeningAddresses(const ClassOptions& options) {
    if (options.listen == "0.0.0.0" || options.listen == "::")
        return MachineAddresses();
    return {options.listen};
}

std::vector<std::string> StudentPages(const std::vector<std::string>& addresses,
                                      unsigned short port) {
    std::vector<std::string> pages;
    for (const std::string& address : addresses)
        if (address != "127.0.0.1" && address != "::1")
            pages.push_back(
                "http://" +
                (address.find(':') == std::string::npos ? address : '[' + address + ']') + ':' +
                std::to_string(port) + '/');
    return pages;
}

void PrintStart(const std::vector<std::string>& addresses, unsigned short port,
                const std::string& where) {
    std::cout << "Тиклар: сервер для работы в классе запущен.\n";
    if (addresses.empty()) {
        std::cout << "Сетевых адресов, кроме локального, у компьютера нет: "
                     "ученики смогут подключиться, когда он будет в сети.\n";
    } else {
        std::cout << "Ученики открывают в браузере:\n";
        for (const std::string& address : addresses)
            std::cout << "  http://" << address << ':' << port << "/\n";
        std::cout << "Учитель: тот же адрес с /teacher, например http://" << addresses.front()
                  << ':' << port << "/teacher\n";
    }
    std::cout << "Данные хранятся " << where << "\n"
              << "Соединение не шифруется (HTTP): сервер рассчитан на доверенную школьную сеть. "
                 "В другой сети поставьте перед ним прокси с TLS.\n"
              << "Остановить сервер: Ctrl+C.\n"
              << std::flush;
}

// Each student's browser holds a connection or two; the default limit of
// open files would refuse a school's worth of them.
void RaiseOpenFileLimit(int connections) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = static_cast<rlim_t>(connections) + 64;
    if (limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

int Serve(const ClassOptions& options, ClassStorage& storage, const std::string& where) {
    const ServerLimits limits;
    RaiseOpenFileLimit(limits.maxConnections);
    const int threads = ThreadCount(options);
    boost::asio::io_context io(threads);
    // The requests wait for the storage on threads of their own: twice as
    // many as take requests, so that the writer's groups fill.
    ClassApi api(storage, SystemClock, std::max(ClassApi::kDefaultWorkers, 2 * threads));
    TrustedProxies proxies;
    for (const std::string& proxy : options.trustedProxies)
        proxies.push_back(boost::asio::ip::make_address(proxy));
    std::optional<HttpServer> server;
    try {
        server.emplace(io, api,
                       boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(options.listen),
                                                      options.port),
                       limits, proxies);
    } catch (const boost::system::system_error& error) {
        return Fail("не удалось принимать подключения на " + options.listen + ':' +
                        std::to_string(options.port) + ": " + error.code().message() +
                        ". Возможно, порт занят: выберите другой (--port).",
                    1);
    }
    boost::asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](const boost::system::error_code& error, int) {
        if (error)
            return;
        // What is being answered is answered first: an answer stored is one
        // its student was told of.
        server->StopWhenAnswered(kStopDeadline, [&io] {
            std::cout << "Сервер остановлен.\n" << std::flush;
            io.stop();
        });
    });
    const std::vector<std::string> addresses = ListeningAddresses(options);
    api.SetMachineAddresses(StudentPages(addresses, server->Port()));
    PrintStart(addresses, server->Port(), where);
    // A failure inside one connection's work (memory, say) ends that piece of
    // work, never the server: the room goes on.
    const auto run = [&io] {
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& error) {
                std::cerr << "tiklar-class: ошибка при обработке запроса: " << error.what() << '\n';
            }
        }
    };
    std::vector<std::thread> others;
    for (int thread = 1; thread < threads; ++thread)
        others.emplace_back(run);
    run();
    for (std::thread& thread : others)
        thread.join();
    return 0;
}

} // namespace

int RunClassProgram(const std::vector<std::string>& arguments) {
    // The database holds the password hash and the students' answers: for the owner only.
    ::umask(077);
    const ParsedClassOptions parsed =
        ParseClassOptions(arguments, Environment("TIKLAR_CLASS_DATABASE"));
    if (!parsed.error.empty())
        return Fail(parsed.error + " Справка: tiklar-class --help", 2);
    const ClassOptions& options = parsed.options;
    if (options.help) {
        std::cout << ClassHelpText();
        return 0;
    }
    // A page the server could not serve is found now, not by the first student.
    if (const std::string fault = PagesFault(); !fault.empty())
        return Fail(fault, 2);
    if (!StartSecrets())
        return Fail("не удалось запустить библиотеку шифрования.", 1);

    std::unique_ptr<SqlStorage> storage;
    std::string where;
    if (!options.database.empty()) {
        // A database that is wrong, away or of a newer program: nothing is
        // written, and the service manager does not start it over and over.
        where = "в базе данных " + ShownUrl(options.database);
        std::string password;
        if (!options.databasePasswordFile.empty()) {
            std::string error;
            password = ReadPasswordFile(options.databasePasswordFile, error);
            if (!error.empty())
                return Fail(error, 2);
        }
        try {
            // One connection for each thread and one for the writer.
            storage = std::make_unique<PostgresStorage>(options.database, ThreadCount(options) + 1,
                                                        password);
        } catch (const StorageError& error) {
            return Fail(
                "не удалось подключиться к базе данных " + ShownUrl(options.database) + ": " +
                    DatabaseTrouble(WithoutSecrets(error.what(), password), options.database),
                2);
        }
    } else {
        const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
        if (dataDir.empty())
            return Fail("не известна папка для данных: укажите её параметром --data.", 2);
        if (const std::string trouble = MakeDataDir(dataDir); !trouble.empty())
            return Fail("не удалось создать папку для данных " + dataDir + " (" + trouble +
                            "). Укажите папку, в которую серверу можно писать, параметром "
                            "--data.",
                        2);
        // Found now rather than at the first answer or login of a lesson.
        if (const std::string trouble = WriteTrouble(dataDir); !trouble.empty())
            return Fail("в папку для данных " + dataDir + " нельзя записать (" + trouble +
                            "). Дайте серверу право записи в неё или укажите другую папку "
                            "параметром --data.",
                        2);
        where = "в папке " + dataDir;
        try {
            storage = std::make_unique<SqliteStorage>(dataDir + "/class.sqlite3",
                                                      ThreadCount(options) + 1);
        } catch (const NewerSchema& error) {
            return Fail("не удалось открыть данные в папке " + dataDir + ": " + error.what(), 2);
        } catch (const StorageError& error) {
            return Fail("не удалось открыть данные в папке " + dataDir + ": " + error.what(), 1);
        }
    }
    try {
        if (options.checkDatabase)
            return CheckDatabase(*storage, where);
        const int64_t before = storage->Migrate();
        if (!options.importSqlite.empty())
            return Import(options.importSqlite, *storage);
        if (options.migrate) {
            std::cout << (before == SqlStorage::CurrentSchema()
                              ? "Схема данных уже новая: " + std::to_string(before) + ".\n"
                              : "Схема данных обновлена с " + std::to_string(before) + " до " +
                                    std::to_string(SqlStorage::CurrentSchema()) + ".\n");
            return 0;
        }
        if (options.setPassword)
            return SetPassword(*storage);
        // Read once and dropped, so that nothing the server starts inherits it.
        const char* fromEnvironment = std::getenv("TIKLAR_CLASS_PASSWORD");
        const std::string password = fromEnvironment ? fromEnvironment : "";
        ::unsetenv("TIKLAR_CLASS_PASSWORD");
        if (!storage->PasswordHash()) {
            if (password.empty())
                return Fail("пароль учителя ещё не задан. Задайте его командой "
                            "tiklar-class --set-password (или переменной окружения "
                            "TIKLAR_CLASS_PASSWORD) и запустите сервер снова.",
                            2);
            // Servers started at once on a new database store one hash.
            try {
                if (storage->SetFirstPasswordHash([&password] { return HashPassword(password); }))
                    std::cout << "Пароль учителя сохранён из переменной TIKLAR_CLASS_PASSWORD.\n";
            } catch (const std::bad_alloc&) {
                return Fail("не хватило памяти, чтобы сохранить пароль.", 1);
            }
        }
        return Serve(options, *storage, where);
    } catch (const NewerSchema& error) {
        return Fail("данные " + where + " не подходят: " + error.what() + ". Обновите программу.",
                    2);
    } catch (const StorageError& error) {
        return Fail("не удалось открыть данные " + where + ": " +
                        DatabaseTrouble(error.what(), options.database),
                    1);
    }
}

void HideDatabasePasswords(int argc, char** argv) {
    for (int at = 1; at < argc; ++at) {
        const std::string argument = argv[at];
        const std::string masked = MaskedUrl(argument);
        if (masked != argument)
            std::copy(masked.begin(), masked.end(), argv[at]);
    }
}

} // namespace tiklar
