/*
 * Turns the command line and one environment value into checked settings, and supplies the help
 * text and the default data folder. Parsing runs in two stages: a loop checks each argument by
 * itself, then the combinations are checked once it is known where the data will be kept. The
 * first problem found ends the parsing with a Russian message in the error field. The
 * environment's database is merged in between those combination checks, so their order matters.
 * Nothing here opens a file or connects to a database.
 */
#include "ClassOptions.h"

#include "PostgresStorage.h"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <cstdlib>

namespace tiklar {

namespace {

// The quotes keep an empty value visible in a message, as «».
std::string Quoted(const std::string& text) {
    return "«" + text + "»";
}

} // namespace

ParsedClassOptions ParseClassOptions(const std::vector<std::string>& arguments,
                                     const std::string& databaseFromEnvironment) {
    ParsedClassOptions parsed;
    // A reference into the result, so on an early return the options read so far are still filled
    // in. A caller has to look at the error before it uses them.
    ClassOptions& options = parsed.options;
    bool dataGiven = false;
    bool databaseGiven = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& option = arguments[at];
        if (option == "--help" || option == "-h") {
            // Parsing goes on after --help, so a wrong argument later in the line still gives an
            // error, and RunClassProgram reports that error instead of printing the help.
            options.help = true;
            continue;
        }
        if (option == "--set-password") {
            options.setPassword = true;
            continue;
        }
        if (option == "--migrate") {
            options.migrate = true;
            continue;
        }
        if (option == "--check-database") {
            options.checkDatabase = true;
            continue;
        }
        // Tested before the value is looked for, so a misspelt last option is called unknown
        // rather than short of a value. A new option with a value needs both a place in this list
        // and its own branch below: without the branch it would fall into the last else and be
        // stored as the data folder.
        if (option != "--listen" && option != "--port" && option != "--data" &&
            option != "--database" && option != "--threads" && option != "--trusted-proxy" &&
            option != "--import-sqlite" && option != "--database-password-file") {
            parsed.error = "Неизвестный параметр " + Quoted(option) + ".";
            return parsed;
        }
        if (at + 1 == arguments.size()) {
            parsed.error = "После " + Quoted(option) + " нужно значение.";
            return parsed;
        }
        // Steps over the value, so the loop does not read it as an option. The value is taken as
        // it stands, even when it begins with dashes.
        const std::string& value = arguments[++at];
        if (option == "--listen") {
            boost::system::error_code error;
            // The overload with an error code reports a bad address without throwing. Serve later
            // parses the same text with the throwing overload, outside its try block, so a bad
            // address has to be stopped here.
            boost::asio::ip::make_address(value, error);
            if (error) {
                parsed.error = "Адрес после --listen не понят: " + Quoted(value) +
                               ". Нужен адрес IPv4 или IPv6, например 0.0.0.0.";
                return parsed;
            }
            options.listen = value;
        } else if (option == "--port") {
            unsigned port = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), port);
            // The end pointer catches trailing text: "80a" parses as 80 but stops before the "a".
            // "70000" fits in unsigned and is refused by the range, which also keeps the cast
            // below from cutting it to 4464. A minus sign does not parse into an unsigned number.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                port > 65535) {
                parsed.error = "Порт после --port должен быть числом от 0 до 65535, а не " +
                               Quoted(value) + ".";
                return parsed;
            }
            options.port = static_cast<unsigned short>(port);
        } else if (option == "--threads") {
            int threads = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), threads);
            // Here "-3" does parse, as the type is signed, and the lower bound refuses it. 0 is
            // refused too, although it is the field's default for one thread per core: to get
            // that, leave the option out.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                threads < 1 || threads > 256) {
                parsed.error =
                    "После --threads нужно число потоков от 1 до 256, а не " + Quoted(value) + ".";
                return parsed;
            }
            options.threads = threads;
        } else if (option == "--trusted-proxy") {
            boost::system::error_code error;
            boost::asio::ip::make_address(value, error);
            if (error) {
                parsed.error = "Адрес после --trusted-proxy не понят: " + Quoted(value) +
                               ". Нужен адрес IPv4 или IPv6 прокси, например 127.0.0.1.";
                return parsed;
            }
            // Repeated proxies add up, while for the other options with a value the last one given
            // wins.
            options.trustedProxies.push_back(value);
        } else if (option == "--import-sqlite") {
            // An empty importSqlite means that no import was asked for, so an empty value would
            // start the server instead of importing.
            if (value.empty()) {
                parsed.error = "Файл после --import-sqlite не может быть пустым.";
                return parsed;
            }
            options.importSqlite = value;
        } else if (option == "--database-password-file") {
            // Empty stands for "no password file" in the checks below and in RunClassProgram, so
            // an empty value would be dropped without a message.
            if (value.empty()) {
                parsed.error = "Файл после --database-password-file не может быть пустым.";
                return parsed;
            }
            options.databasePasswordFile = value;
        } else if (option == "--database") {
            // Shown without its passwords, even where the scheme is misspelt.
            if (!IsPostgresUrl(value)) {
                parsed.error = "После --database нужен адрес базы PostgreSQL вида "
                               "postgresql://пользователь@сервер/база, а не " +
                               Quoted(ShownUrl(value)) + ".";
                return parsed;
            }
            options.database = value;
            databaseGiven = true;
        } else {
            // An empty dataDir would later be replaced by the default folder, not the one the
            // caller tried to name.
            if (value.empty()) {
                parsed.error = "Папка после --data не может быть пустой.";
                return parsed;
            }
            options.dataDir = value;
            dataGiven = true;
        }
    }
    // The flags record what the command line said. The database field alone could not tell this
    // after the environment has been merged into it.
    if (dataGiven && databaseGiven) {
        parsed.error = "Укажите что-то одно: папку данных (--data) или базу PostgreSQL "
                       "(--database).";
        return parsed;
    }
    // A database named in the environment and a folder on the command line
    // would otherwise leave the URL unused without a word, and the lesson's
    // data in a folder nobody looks at.
    if (dataGiven && !databaseFromEnvironment.empty()) {
        parsed.error = "Задана переменная TIKLAR_CLASS_DATABASE и указана папка данных (--data): "
                       "укажите что-то одно — уберите --data, чтобы хранить данные в базе "
                       "PostgreSQL, или переменную, чтобы хранить их в папке.";
        return parsed;
    }
    // A --database on the command line wins, and the variable is then not even checked. The
    // message below names the variable but does not repeat its value.
    if (!databaseGiven && !dataGiven && !databaseFromEnvironment.empty()) {
        if (!IsPostgresUrl(databaseFromEnvironment)) {
            parsed.error = "В переменной TIKLAR_CLASS_DATABASE нужен адрес базы PostgreSQL вида "
                           "postgresql://пользователь@сервер/база.";
            return parsed;
        }
        options.database = databaseFromEnvironment;
    }
    // Counts the one-off jobs: --migrate with --check-database gives 2 and is refused, while
    // --migrate written twice still counts as 1. RunClassProgram returns after the first job it
    // finds, so a second one would be skipped silently.
    if (int(options.setPassword) + int(options.migrate) + int(options.checkDatabase) +
            int(!options.importSqlite.empty()) >
        1) {
        parsed.error = "Параметры --set-password, --migrate, --check-database и --import-sqlite "
                       "не сочетаются: укажите один.";
        return parsed;
    }
    // Has to follow the merge of the environment, since a password file is also valid with a
    // database named only in the variable.
    if (!options.databasePasswordFile.empty() && options.database.empty()) {
        parsed.error = "Пароль базы (--database-password-file) нужен только для базы PostgreSQL: "
                       "укажите её параметром --database или переменной TIKLAR_CLASS_DATABASE.";
        return parsed;
    }
    // The same holds for the import: a database from the variable is enough, though the message
    // mentions only the option.
    if (!options.importSqlite.empty() && options.database.empty()) {
        parsed.error = "Для --import-sqlite нужна база PostgreSQL: укажите её параметром "
                       "--database.";
        return parsed;
    }
    return parsed;
}

std::string ClassHelpText() {
    return R"(Использование: tiklar-class [--listen АДРЕС] [--port ПОРТ] [--data ПАПКА]
       tiklar-class [--listen АДРЕС] [--port ПОРТ] --database postgresql://…
                    [--database-password-file ФАЙЛ]
                    [--threads N] [--trusted-proxy АДРЕС]…
       tiklar-class --set-password [--data ПАПКА | --database postgresql://…]
       tiklar-class --migrate | --check-database [--data ПАПКА | --database …]
       tiklar-class --import-sqlite ФАЙЛ --database postgresql://…

Сервер для работы в классе: учитель даёт работу, каждый ученик получает
свой вариант в браузере, учитель видит результаты сразу.

  --listen АДРЕС  на каком адресе принимать подключения (по умолчанию 0.0.0.0,
                  все адреса компьютера)
  --port ПОРТ     порт (по умолчанию 8080)
  --data ПАПКА    где хранить данные (по умолчанию $XDG_DATA_HOME/tiklar-class
                  или ~/.local/share/tiklar-class)
  --database URL  хранить данные в базе PostgreSQL, например
                  postgresql://tiklar@db.school.example/tiklar (или переменная
                  окружения TIKLAR_CLASS_DATABASE); так несколько серверов
                  за одним прокси работают с одними данными. Пароль базы
                  лучше не писать в адресе: командную строку видят все
                  пользователи компьютера; задайте адрес переменной
                  TIKLAR_CLASS_DATABASE или пароль файлом (ниже)
  --database-password-file ФАЙЛ  пароль базы PostgreSQL из первой строки
                  файла, который может читать только его владелец
                  (chmod 600)
  --threads N     сколько потоков принимают запросы (по умолчанию столько,
                  сколько ядер у процессора)
  --trusted-proxy АДРЕС  прокси, которому сервер верит в заголовке
                  X-Forwarded-For (адрес ученика за прокси); можно несколько раз
  --set-password  задать пароль учителя: он вводится в терминале дважды,
                  без показа на экране
  --migrate       привести схему данных к этой версии программы и выйти
  --check-database  проверить, что данные доступны и их схема подходит, и выйти
  --import-sqlite ФАЙЛ  перенести данные школы из её файла class.sqlite3
                  в пустую базу PostgreSQL (--database) и выйти
  -h, --help      эта справка

Пока пароль не задан, сервер не запускается. Для службы пароль можно задать
переменной окружения TIKLAR_CLASS_PASSWORD: она действует, только если пароль
ещё не сохранён.

Сервер работает по простому HTTP и рассчитан на доверенную школьную сеть.
В другой сети поставьте перед ним прокси с TLS.
)";
}

// Only builds the path; RunClassProgram creates the folder, and asks for --data when the result is
// empty.
std::string DefaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME, so the data does not
    // depend on the directory the server was started from. With /srv/data the result is
    // /srv/data/tiklar-class.
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/tiklar-class";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/tiklar-class";
    return {};
}

} // namespace tiklar
