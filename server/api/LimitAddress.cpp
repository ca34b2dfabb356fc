/*
 * Turns the peer text of a call into the key that rate limits count under.
 */
#include "LimitAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

#include "ClassApi.h"

namespace tiklar {

std::string LimitAddress(const ApiCall& call) {
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(call.peer, error);
    // Text that does not parse as an address is returned as it is and still serves as a key.
    if (error || address.is_v4())
        return call.peer;
    const boost::asio::ip::address_v6 v6 = address.to_v6();
    // An IPv4 client seen through an IPv6 socket must get the same key as over plain IPv4.
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    // Zeroing the last 8 of the 16 bytes gives all hosts of one /64 the same key.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

} // namespace tiklar
