/*
 * Picks the addresses shown to students, from the request's host text or the machine's own list,
 * and appends the join code to one.
 */
#include "StudentAddress.h"

namespace tiklar {

namespace {

bool PlainHost(std::string_view host) {
    return !host.empty() && host.size() <= 255 &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789.-:[]") == std::string_view::npos;
}

bool Loopback(std::string_view host) {
    // Cuts off the port: "localhost:8080" gives "localhost", and "[::1]:8080" gives "[::1]", as
    // colons within brackets belong to the address.
    const std::string_view name =
        host.substr(0, host.starts_with('[') ? host.find(']') + 1 : host.find(':'));
    return name == "localhost" || name.starts_with("127.") || name == "[::1]";
}

} // namespace

std::vector<std::string> StudentAddresses(std::string_view host,
                                          const std::vector<std::string>& machineAddresses) {
    const bool usable = PlainHost(host);
    // A loopback host is still used when there are no machine addresses to offer instead.
    if (usable && (!Loopback(host) || machineAddresses.empty()))
        return {"http://" + std::string(host) + "/"};
    return machineAddresses;
}

std::string JoinLink(const std::string& address, const std::string& code) {
    return address + "?code=" + code;
}

} // namespace tiklar
