#pragma once

#include <string>

namespace tiklar {

struct ApiCall;

// Whom the rate limits count a request against: the client's IPv4 address
// (after a trusted proxy's X-Forwarded-For, see ClientAddress), or the /64
// network of an IPv6 one, since one machine may hold a whole /64 of them.
std::string LimitAddress(const ApiCall& call);

} // namespace tiklar
