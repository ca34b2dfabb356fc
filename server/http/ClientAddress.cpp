/*
 * Works out which address a request came from when proxies may stand in between. The forwarding
 * header is read only if the connection itself comes from a listed proxy, since any client can
 * send one.
 */
#include "ClientAddress.h"

#include <algorithm>
#include <string_view>

namespace tiklar {

namespace {

bool Trusted(const boost::asio::ip::address& address, const TrustedProxies& trusted) {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

// Text of nothing but blanks becomes empty, which the address parser then rejects.
std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

} // namespace

std::string ClientAddress(const HttpRequest& request, const boost::asio::ip::address& peer,
                          const TrustedProxies& trusted) {
    if (!Trusted(peer, trusted))
        return peer.to_string();
    // A proxy appends the address it was reached from, so the list is read
    // from its end; several headers count as one list.
    std::string list;
    const auto [first, last] = request.equal_range("X-Forwarded-For");
    for (auto field = first; field != last; ++field) {
        if (!list.empty())
            list += ',';
        list.append(field->value().data(), field->value().size());
    }
    boost::asio::ip::address client = peer;
    std::string_view rest = list;
    // Each step believes one more entry only while the address before it is a listed proxy. With P
    // and Q listed, peer P and the list "X, C, Q" give Q, then C; C is not listed, so X is never
    // read.
    while (!rest.empty() && Trusted(client, trusted)) {
        const std::size_t comma = rest.rfind(',');
        const std::string_view entry =
            Trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        boost::system::error_code error;
        const boost::asio::ip::address said =
            boost::asio::ip::make_address(std::string(entry), error);
        // An empty or unreadable entry ends the walk, and the last address read stands.
        if (error)
            break;
        client = said;
    }
    return client.to_string();
}

} // namespace tiklar
