#include "ClassOptions.h"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <cstdlib>

namespace tiklar {

namespace {

std::string Quoted(const std::string& text) {
    return "«" + text + "»";
}

} // namespace

ParsedClassOptions ParseClassOptions(const std::vector<std::string>& arguments) {
    ParsedClassOptions parsed;
    ClassOptions& options = parsed.options;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& option = arguments[at];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--set-password") {
            options.setPassword = true;
            continue;
        }
        if (option != "--listen" && option != "--port" && option != "--data") {
            parsed.error = "Неизвестный параметр " + Quoted(option) + ".";
            return parsed;
        }
        if (at + 1 == arguments.size()) {
            parsed.error = "После " + Quoted(option) + " нужно значение.";
            return parsed;
        }
        const std::string& value = arguments[++at];
        if (option == "--listen") {
            boost::system::error_code error;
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
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                port > 65535) {
                parsed.error = "Порт после --port должен быть числом от 0 до 65535, а не " +
                               Quoted(value) + ".";
                return parsed;
            }
            options.port = static_cast<unsigned short>(port);
        } else {
            if (value.empty()) {
                parsed.error = "Папка после --data не может быть пустой.";
                return parsed;
            }
            options.dataDir = value;
        }
    }
    return parsed;
}

std::string ClassHelpText() {
    return R"(Использование: tiklar-class [--listen АДРЕС] [--port ПОРТ] [--data ПАПКА]
       tiklar-class --set-password [--data ПАПКА]

Сервер для работы в классе: учитель даёт работу, каждый ученик получает
свой вариант в браузере, учитель видит результаты сразу.

  --listen АДРЕС  на каком адресе принимать подключения (по умолчанию 0.0.0.0,
                  все адреса компьютера)
  --port ПОРТ     порт (по умолчанию 8080)
  --data ПАПКА    где хранить данные (по умолчанию $XDG_DATA_HOME/tiklar-class
                  или ~/.local/share/tiklar-class)
  --set-password  задать пароль учителя: он вводится в терминале дважды,
                  без показа на экране
  -h, --help      эта справка

Пока пароль не задан, сервер не запускается. Для службы пароль можно задать
переменной окружения TIKLAR_CLASS_PASSWORD: она действует, только если пароль
ещё не сохранён.

Сервер работает по простому HTTP и рассчитан на доверенную школьную сеть.
В другой сети поставьте перед ним прокси с TLS.
)";
}

std::string DefaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/tiklar-class";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/tiklar-class";
    return {};
}

} // namespace tiklar
