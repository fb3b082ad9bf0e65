#pragma once
// What a player types into the join panel's address field ("192.168.1.20", "192.168.1.20:7777",
// "kitchen-pc" or "kitchen-pc:7777"), checked before anything is sent, and the sentence a joining
// player reads when a join ends without a game.

#include <functional>
#include <string>
#include <string_view>

#include "platform/net/net_connection.h"

namespace lf {

// Looks a computer's name up; true with its numeric IPv4 address in `ipv4`.
using HostResolver = std::function<bool(const std::string& name, std::string& ipv4)>;

struct JoinTarget {
    std::string address;  // "a.b.c.d:port", ready for the connection manager's networkAddress
    std::string error;    // what is wrong with the text, for the player; empty when it is fine
    bool ok() const { return error.empty(); }
};

// Checks `text` and turns it into a numeric address with a port (`defaultPort` when none is
// typed). Spaces around the text are ignored; names are looked up with `resolve`.
JoinTarget ParseJoinAddress(std::string_view text, int defaultPort, const HostResolver& resolve);

// The system's lookup (IPv4 only). It may wait for the network's name service.
bool ResolveHostName(const std::string& name, std::string& ipv4);

// "The game has already started." for a join the host refused because its match runs, and so
// on; empty for a join the player ended.
std::string JoinEndedMessage(DisconnectReason reason);

}  // namespace lf
