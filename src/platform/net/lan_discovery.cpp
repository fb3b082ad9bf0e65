#include "platform/net/lan_discovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/net/lan_beacon.h"
#include "platform/net/net_message.h"
#include "platform/net/net_session.h"
#include "platform/world.h"

namespace lf {

namespace {
// Bounds the work of one poll; further datagrams wait in the socket for the next.
constexpr int kMaxDatagramsPerPoll = 64;
constexpr int kMaxIntervalMs = 2500;  // listeners forget a game after 3 s of silence
constexpr const char* kEveryInterface = "interfaces";
}  // namespace

// Only closes the sockets; the World and its session are left to OnDestroyed.
LanDiscovery::~LanDiscovery() { CloseSockets(); }

void LanDiscovery::OnDestroyed() {
    StopDiscovery();
    NetSession::Of(world()).RemoveDiscovery(*this);
}

// Checks what both modes share. Port 0 passes here because a listener may let the system choose
// its port; StartBroadcasting refuses it separately.
bool LanDiscovery::Initialize() {
    if (broadcastPort < 0 || broadcastPort > 65535) {
        world().log.Error("The discovery port " + std::to_string(broadcastPort) + " is out of range.");
        return false;
    }
    if (broadcastIntervalMs < 50 || broadcastIntervalMs > kMaxIntervalMs) {
        world().log.Error("The beacon interval must lie between 50 and " + std::to_string(kMaxIntervalMs) +
                          " ms, not " + std::to_string(broadcastIntervalMs) + ".");
        return false;
    }
    if (broadcastVersion < 0 || broadcastVersion > 0xFFFF) {
        world().log.Error("The discovery version " + std::to_string(broadcastVersion) + " is out of range.");
        return false;
    }
    return true;
}

// Fills targets_ with IPv4 addresses in network byte order, ready for SendBeacon: either one per
// suitable interface or the single configured address. False leaves nothing to send to.
bool LanDiscovery::ResolveTargets() {
    targets_.clear();
    const std::string& setting = NetSession::Of(world()).broadcastAddress;
    if (setting == kEveryInterface) {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
                // An interface without an address has a null ifa_addr, so this test must come
                // before the family is read.
                if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
                // The flag matters as much as the pointer: on Linux the same field holds the
                // peer's address on a point-to-point link.
                if ((i->ifa_flags & IFF_BROADCAST) == 0 || (i->ifa_flags & IFF_UP) == 0 || i->ifa_broadaddr == nullptr)
                    continue;
                const uint32_t a = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
                if (a != htonl(INADDR_BROADCAST)) targets_.push_back(a);
            }
            freeifaddrs(list);
        }
        // A failed getifaddrs ends here too, as targets_ was emptied at the start.
        if (targets_.empty()) {
            world().log.Error("No network interface has a broadcast address; the game cannot be advertised.");
            return false;
        }
        return true;
    }
    in_addr a{};
    if (inet_pton(AF_INET, setting.c_str(), &a) != 1) {
        world().log.Error("The broadcast address \"" + setting + "\" is not a numeric IPv4 address.");
        return false;
    }
    // The limited broadcast would leave through every interface; use an interface's own address.
    if (a.s_addr == htonl(INADDR_BROADCAST)) {
        world().log.Error("Beacons are not sent to 255.255.255.255; set a network's broadcast address.");
        return false;
    }
    targets_.push_back(a.s_addr);
    return true;
}

bool LanDiscovery::StartBroadcasting() {
    if (running()) {
        world().log.Warning("The LAN discovery is already running; stop it first.");
        return false;
    }
    if (!Initialize()) return false;
    if (gamePort < 0 || gamePort > 65535) {
        world().log.Error("The game port " + std::to_string(gamePort) + " cannot be advertised.");
        return false;
    }
    if (broadcastPort == 0) {
        world().log.Error("Beacons need a discovery port to be sent to.");
        return false;
    }
    text_ = FitBeaconText(broadcastData);
    if (text_ != broadcastData)
        world().log.Warning("The host name was shortened to \"" + text_ + "\" to fit the beacon.");
    beacon_.clear();
    beaconPort_ = 0;
    beaconPlayers_ = beaconLimit_ = -1;
    if (!ResolveTargets()) return false;
    sendSocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (sendSocket_ < 0 || setsockopt(sendSocket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        world().log.Error("Could not open the socket for LAN beacons.");
        CloseSockets();
        return false;
    }
    broadcasting_ = true;
    nextBeacon_ = world().clock.realTimeExact();  // the first beacon goes out at the next poll
    NetSession::Of(world()).AddDiscovery(*this);
    return true;
}

bool LanDiscovery::StartListening() {
    if (running()) {
        world().log.Warning("The LAN discovery is already running; stop it first.");
        return false;
    }
    if (!Initialize()) return false;
    // Must not block: Receive reads until recvfrom fails, and on a blocking socket that last read
    // would hold up the poll.
    listenSocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(broadcastPort));
    // SO_REUSEADDR has to be set before bind. It lets several listeners on one machine share the
    // discovery port.
    if (listenSocket_ < 0 || setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listenSocket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        world().log.Error("Could not listen for LAN games on port " + std::to_string(broadcastPort) + ".");
        CloseSockets();
        return false;
    }
    socklen_t len = sizeof addr;
    // With broadcastPort 0 the system picked the port during bind; this reads back the actual one
    // for listenPort_.
    getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&addr), &len);
    listenPort_ = ntohs(addr.sin_port);
    listening_ = true;
    NetSession::Of(world()).AddDiscovery(*this);
    return true;
}

void LanDiscovery::StopDiscovery() {
    if (!running()) return;
    CloseSockets();
}

// May be called repeatedly or after a half-finished start: a descriptor of -1 is skipped, and
// resetting to -1 keeps a later call from closing a number the system has since given to something
// else.
void LanDiscovery::CloseSockets() {
    if (sendSocket_ >= 0) close(sendSocket_);
    if (listenSocket_ >= 0) close(listenSocket_);
    sendSocket_ = -1;
    listenSocket_ = -1;
    listenPort_ = 0;
    broadcasting_ = false;
    listening_ = false;
}

uint32_t LanDiscovery::ownGameVersion() const {
    // 0 means "use the call table's checksum". Sending and comparing both go through here, so the
    // two sides measure the same thing.
    return gameVersion != 0 ? gameVersion : NetCallTable::Instance().CompatibilityChecksum();
}

void LanDiscovery::Poll() {
    // A false SendBeacon leaves nextBeacon_ alone, so the next poll tries again. After a send the
    // interval counts from now, not from the missed deadline, so a long frame causes no burst.
    // Dividing by 1000.0 keeps fractions: 2500 ms is 2.5 s.
    if (broadcasting_ && world().clock.realTimeExact() >= nextBeacon_ && SendBeacon())
        nextBeacon_ = world().clock.realTimeExact() + broadcastIntervalMs / 1000.0;
    if (listening_) Receive();
}

bool LanDiscovery::EncodeFor(int port, int players, int limit) {
    LanBeacon b;
    b.key = static_cast<uint32_t>(broadcastKey);
    b.version = static_cast<uint16_t>(broadcastVersion);
    b.gamePort = static_cast<uint16_t>(port);
    b.text = text_;
    b.gameVersion = ownGameVersion();
    b.players = static_cast<uint8_t>(players);
    b.playerLimit = static_cast<uint8_t>(limit);
    beaconPort_ = port;
    beaconPlayers_ = players;
    beaconLimit_ = limit;
    return EncodeBeacon(b, beacon_);
}

bool LanDiscovery::SendBeacon() {
    // Encoded again only when the advertised port or the player count changes: nothing is
    // allocated per beacon.
    const NetSession& session = NetSession::Of(world());
    const int port = gamePort != 0 ? gamePort : session.serverPort();
    if (port == 0) return false;  // no server yet: try again next frame
    const int limit = std::clamp(session.maxPlayers(), 1, 255);
    const int players = std::min(static_cast<int>(session.connections().size()), limit);
    if ((port != beaconPort_ || players != beaconPlayers_ || limit != beaconLimit_) && !EncodeFor(port, players, limit))
        return false;
    for (uint32_t target : targets_) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = target;
        to.sin_port = htons(static_cast<uint16_t>(broadcastPort));
        // A lost beacon is made good by the next one; errors are not worth a log line each time.
        (void)sendto(sendSocket_, beacon_.data(), beacon_.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    return true;
}

void LanDiscovery::Receive() {
    uint8_t buf[beacon_limits::kMaxBeaconBytes + 1];
    for (int i = 0; i < kMaxDatagramsPerPoll && listening_; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(listenSocket_, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) break;  // nothing more (EAGAIN) or a transient error
        LanBeacon b;
        // MSG_TRUNC reports the datagram's real size: an over-long one is refused, not cut.
        const BeaconError e = static_cast<size_t>(n) > beacon_limits::kMaxBeaconBytes
                                  ? BeaconError::TooLong
                                  : ParseBeacon(buf, static_cast<size_t>(n), static_cast<uint32_t>(broadcastKey),
                                                static_cast<uint16_t>(broadcastVersion), b);
        if (e != BeaconError::None) {
            ++ignored_;
            continue;
        }
        char host[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
        heardSameVersion_ = b.gameVersion == ownGameVersion();
        heardPlayers_ = b.players;
        heardPlayerLimit_ = b.playerLimit;
        OnBeaconReceived(std::string(host) + ":" + std::to_string(b.gamePort), b.text);
        heardSameVersion_ = true;
        heardPlayers_ = heardPlayerLimit_ = 0;
    }
}

}  // namespace lf
