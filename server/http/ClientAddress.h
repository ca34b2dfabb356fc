#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>
#include <vector>

#include "HttpMessages.h"

namespace tiklar {

// The proxies in front of the server (--trusted-proxy): only from them is the
// header X-Forwarded-For believed.
using TrustedProxies = std::vector<boost::asio::ip::address>;

// Who sent the request: the connection's own address, or, when that is a
// trusted proxy, the address the proxy says it serves (the last one of
// X-Forwarded-For that is not a trusted proxy itself). A header from anyone
// else, or one that does not hold an address, is ignored.
std::string ClientAddress(const HttpRequest& request, const boost::asio::ip::address& peer,
                          const TrustedProxies& trusted);

} // namespace tiklar
