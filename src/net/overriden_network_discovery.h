#pragma once
// The game's LAN discovery: the beacon text is the host's name; every beacon heard goes to the
// menu, which lists the game.

#include <string>

#include "platform/net/lan_discovery.h"

namespace lf {

class OverridenNetworkDiscovery : public LanDiscovery {
public:
    // Longest host name a beacon carries; the host-name field allows no more.
    static constexpr int kMaxNameLength = 32;

    void ChangeDatatoStream(const std::string& data);
    void Broadcast();
    void Listen();
    void Stop();

    void OnBeaconReceived(const std::string& fromAddress, const std::string& data) override;
};

}  // namespace lf
