#include <gtest/gtest.h>

#include <boost/asio/ip/address.hpp>

#include "ClientAddress.h"

namespace {

// X-Forwarded-For counts only from a trusted proxy, read from its end: what
// the client wrote into it itself comes before the proxy's own entry.
TEST(ServerInput, ClientAddressBelievesOnlyTrustedProxies) {
    const auto address = [](const char* text) { return boost::asio::ip::make_address(text); };
    const tiklar::TrustedProxies proxies = {address("10.0.0.1"), address("10.0.0.2")};
    const struct {
        const char* peer;
        std::vector<std::string> headers;
        const char* client;
    } cases[] = {
        {"192.168.1.5", {}, "192.168.1.5"},
        {"192.168.1.5", {"1.2.3.4"}, "192.168.1.5"}, // not from a proxy: ignored
        {"10.0.0.1", {}, "10.0.0.1"},
        {"10.0.0.1", {"192.168.1.7"}, "192.168.1.7"},
        {"10.0.0.1", {"6.6.6.6, 192.168.1.7"}, "192.168.1.7"},   // the client's own guess first
        {"10.0.0.1", {"192.168.1.8, 10.0.0.2"}, "192.168.1.8"},  // through both proxies
        {"10.0.0.1", {"6.6.6.6", "192.168.1.9"}, "192.168.1.9"}, // two headers, one list
        {"10.0.0.1", {"not an address"}, "10.0.0.1"},
        {"10.0.0.1", {" 2001:db8::7 "}, "2001:db8::7"},
    };
    for (const auto& c : cases) {
        tiklar::HttpRequest request;
        for (const std::string& header : c.headers)
            request.insert("X-Forwarded-For", header);
        EXPECT_EQ(tiklar::ClientAddress(request, address(c.peer), proxies), c.client) << c.peer;
    }
}

} // namespace
