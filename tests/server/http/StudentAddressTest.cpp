#include <gtest/gtest.h>

#include "StudentAddress.h"

namespace {

// The teacher's browser on this machine's loopback cannot give the students
// an address; the machine's own addresses do. Anything odd in Host is dropped.
TEST(StudentAddress, TheTeachersHostUnlessItIsTheLoopback) {
    const std::vector<std::string> machine = {"http://192.168.1.10:8080/", "http://10.0.0.5:8080/"};
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::vector<std::string>>>
        cases = {
            {"192.168.1.10:8080", machine, {"http://192.168.1.10:8080/"}},
            {"class.school.example", machine, {"http://class.school.example/"}},
            {"localhost:8080", machine, machine},
            {"127.0.0.1:8080", machine, machine},
            {"[::1]:8080", machine, machine},
            {"127.0.0.1:8080", {}, {"http://127.0.0.1:8080/"}},
            {"evil\"/><script>", machine, machine},
            {"", {}, {}},
        };
    for (const auto& [host, addresses, expected] : cases)
        EXPECT_EQ(tiklar::StudentAddresses(host, addresses), expected) << host;
    EXPECT_EQ(tiklar::JoinLink("http://10.0.0.5:8080/", "K7M2QX"),
              "http://10.0.0.5:8080/?code=K7M2QX");
}

} // namespace
