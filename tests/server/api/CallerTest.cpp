/*
 * Checks two functions that turn what a caller sends into something short and fixed: a User-Agent
 * header into a browser and system name, and a peer address into the key that limits are counted
 * by. Both tests are tables of input and expected result, with no server running.
 */
#include <gtest/gtest.h>

#include "BrowserName.h"
#include "ClassApi.h"
#include "LimitAddress.h"

namespace {

// What the teacher reads beside a request to continue: the browser and the
// system, never the header's own text.
TEST(ServerInput, BrowserNamesComeFromAFixedList) {
    // Headers name several browsers at once: the one for Edge also contains Chrome and Safari, and
    // the Android one contains Linux, so the more specific name has to win. Unrecognised text
    // gives an empty name.
    const struct {
        const char* userAgent;
        const char* name;
    } cases[] = {
        {"Mozilla/5.0 (Linux; Android 13; SM-A525F) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/120.0.0.0 Mobile Safari/537.36",
         "Chrome, Android"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
         "like Gecko) Version/17.1 Mobile/15E148 Safari/604.1",
         "Safari, iOS"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0",
         "Edge, Windows"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/118.0.0.0 YaBrowser/23.11.0.0 Safari/537.36",
         "Яндекс Браузер, Windows"},
        {"Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0",
         "Firefox, Linux"},
        {"<script>alert(1)</script>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiklar::BrowserName(c.userAgent), c.name) << c.userAgent;
}

// One machine of IPv6 may hold a whole /64: the limits count the network.
TEST(ServerInput, LimitsCountAnIpv6NetworkAsOneAddress) {
    // The request stays empty, as the address comes from the call's peer. An IPv4 address mapped
    // into IPv6 counts as plain IPv4.
    const tiklar::HttpRequest request;
    const struct {
        std::string peer;
        const char* counted;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5"},
        {"::ffff:192.168.1.5", "192.168.1.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
    };
    for (const auto& c : cases) {
        const tiklar::ApiCall call{request, c.peer, {}, {}, {}, {}, {}};
        EXPECT_EQ(tiklar::LimitAddress(call), c.counted) << c.peer;
    }
}

} // namespace
