#pragma once
// LAN discovery: a host broadcasts beacons (lan_beacon.h) carrying its name and game port; a
// player looking for games listens on the same port and hears every host on the network. The
// game derives its discovery behaviour from this one and overrides OnBeaconReceived. Sockets are
// polled by the World's NetSession at the start of each frame, so beacons arrive on the main
// thread.
//
// Listening binds the port with SO_REUSEADDR, so several listeners on one machine (several
// peers in one process, or several game processes) all hear every beacon. Beacons go to the
// session's broadcastAddress (a setting: "127.255.255.255" on one machine and in tests).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"

namespace lf {

class LanDiscovery : public Behaviour {
public:
    // --- scene values
    int broadcastPort = 47777;     // the beacon port; 0 when listening: an ephemeral port (tests)
    int broadcastKey = 0x4C616E74;
    // The beacon format: 3 carries the game's player count; listeners also read format 2.
    int broadcastVersion = 3;
    // The game version beacons carry; 0: this build's network compatibility value, the one the
    // transport checks when a player joins.
    uint32_t gameVersion = 0;
    int broadcastIntervalMs = 1000;  // real time between beacons; must stay well under 3 s
    // The game port advertised in the beacon; 0: the port of this peer's running server, so
    // broadcasting may start before the server does (beacons wait until it runs).
    int gamePort = 0;
    std::string broadcastData;       // the beacon text: the host's name

    // Checks the settings; false (logged) when discovery cannot work with them.
    bool Initialize();
    bool StartBroadcasting();
    bool StartListening();
    void StopDiscovery();

    bool running() const { return broadcasting_ || listening_; }
    bool isBroadcasting() const { return broadcasting_; }
    bool isListening() const { return listening_; }
    int listeningPort() const { return listenPort_; }  // the bound port while listening
    int beaconsIgnored() const { return ignored_; }

    // A beacon of this game was heard. fromAddress is "a.b.c.d:gamePort", ready for the
    // connection manager's networkAddress; data is the sender's plain-text name. During the call
    // heardSameVersion() tells whether the sender runs this game version (a game of another
    // version is heard too, so that it can be shown as one that cannot be joined).
    virtual void OnBeaconReceived(const std::string& /*fromAddress*/, const std::string& /*data*/) {}
    bool heardSameVersion() const { return heardSameVersion_; }
    // During OnBeaconReceived: the players in the game and its limit ("2 / 4"); both 0 when the
    // beacon does not tell (an older format).
    int heardPlayers() const { return heardPlayers_; }
    int heardPlayerLimit() const { return heardPlayerLimit_; }
    uint32_t ownGameVersion() const;

    // Sends a beacon when one is due and reads what arrived (called by the NetSession).
    void Poll();

    void OnDestroyed() override;
    ~LanDiscovery() override;

private:
    bool ResolveTargets();
    bool EncodeFor(int port, int players, int limit);
    void CloseSockets();
    bool SendBeacon();
    void Receive();

    int sendSocket_ = -1;
    int listenSocket_ = -1;
    int listenPort_ = 0;
    bool broadcasting_ = false;
    bool listening_ = false;
    double nextBeacon_ = 0.0;
    int ignored_ = 0;
    bool heardSameVersion_ = true;
    int heardPlayers_ = 0;
    int heardPlayerLimit_ = 0;
    std::vector<uint32_t> targets_;  // broadcast addresses, network byte order
    std::vector<uint8_t> beacon_;
    int beaconPort_ = 0;   // the game port beacon_ carries
    int beaconPlayers_ = -1;  // ... and its player count and limit
    int beaconLimit_ = -1;
    std::string text_;     // the fitted beacon text
};

}  // namespace lf
