#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tiklar {

// The addresses the students open, as "http://192.168.1.10:8080/": the one
// the teacher's browser used (its Host header), unless that is the loopback
// of this machine, which no other machine can reach; then the machine's own
// addresses on the network, as the server found them at its start. A Host
// that is no plain host name or address is not repeated.
std::vector<std::string> StudentAddresses(std::string_view host,
                                          const std::vector<std::string>& machineAddresses);

// The link that opens the student page with the join code filled in.
std::string JoinLink(const std::string& address, const std::string& code);

} // namespace tiklar
