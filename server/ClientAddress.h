#pragma once

#include <string>

namespace tiklar {

struct ApiCall;

// Who a request comes from, as the rate limits count it: the peer's IPv4
// address, or the /64 network of an IPv6 one (one machine may hold a whole
// /64 of addresses). The one place that says where a client is, so that a
// trusted proxy's forwarded address can be taken here.
std::string ClientAddress(const ApiCall& call);

} // namespace tiklar
