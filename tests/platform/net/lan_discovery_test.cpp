// LAN beacons: the parser's table of bad datagrams, and hosts and listeners on loopback (the
// broadcast address 127.255.255.255, ephemeral ports).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net_peers.h"
#include "platform/net/lan_beacon.h"
#include "platform/engine.h"
#include "platform/net/lan_discovery.h"

namespace lf::testing {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kKey = 0x4C616E74;
constexpr uint16_t kFormat = 3;

// The defaults make a beacon the parser accepts, so each case below can spoil one thing and be
// sure which check refuses it.
Bytes Beacon(const std::string& text, uint32_t key = kKey, uint16_t version = kFormat, uint16_t port = 7777,
             uint8_t players = 1, uint8_t limit = 4) {
    LanBeacon b;
    b.key = key;
    b.version = version;
    b.gamePort = port;
    b.text = text;
    b.players = players;
    b.playerLimit = limit;
    Bytes out;
    EXPECT_TRUE(EncodeBeacon(b, out));
    return out;
}

TEST(LanBeacon, TheParserIgnoresEveryBadDatagram) {
    // The edits below rely on the encoded layout: port in bytes 10 and 11, text length in byte 12,
    // text from byte 13, then player count and limit as the last two bytes. This beacon is 13 + 11
    // + 2 = 26 bytes long. A change to the format has to be followed here, or the cases spoil the
    // wrong field.
    Bytes good = Beacon("Sala de Ana");
    Bytes lengthLong = good;
    lengthLong[12] = static_cast<uint8_t>(lengthLong[12] + 1);
    Bytes lengthShort = good;
    lengthShort[12] = static_cast<uint8_t>(lengthShort[12] - 1);
    Bytes lengthHuge = Beacon("x");
    lengthHuge[12] = 200;
    Bytes magic = good;
    magic[0] = 'X';
    Bytes port0 = good;
    port0[10] = 0;
    port0[11] = 0;
    Bytes control = Beacon("ab");
    control[13] = '\n';
    Bytes broken = Beacon("ab");
    // 0xC3 opens a two-byte UTF-8 character, but the next byte is a plain 'b', so the sequence is
    // broken.
    broken[13] = 0xC3;
    Bytes trailing = good;
    trailing.push_back('!');
    Bytes tooLong(beacon_limits::kMaxBeaconBytes + 1, 'a');
    Bytes crowded = good;
    crowded[crowded.size() - 2] = 5;  // five players in four places
    Bytes noPlaces = good;
    // Both bytes are zeroed so that the count does not exceed the limit; the refusal then comes
    // from the limit of zero alone.
    noPlaces[noPlaces.size() - 1] = 0;
    noPlaces[noPlaces.size() - 2] = 0;
    Bytes countCut = good;  // format 3 without its player bytes
    countCut.resize(countCut.size() - 2);
    const struct {
        const char* what;
        Bytes bytes;
        BeaconError error;
    } cases[] = {
        {"empty", {}, BeaconError::TooShort},
        {"header cut", Bytes(good.begin(), good.begin() + 12), BeaconError::TooShort},
        {"longer than any beacon", tooLong, BeaconError::TooLong},
        {"other magic", magic, BeaconError::BadMagic},
        {"wrong key", Beacon("a", kKey + 1), BeaconError::WrongKey},
        {"a newer format", Beacon("a", kKey, kFormat + 1), BeaconError::WrongVersion},
        {"a format older than any read", Beacon("a", kKey, 1), BeaconError::WrongVersion},
        {"more players than places", crowded, BeaconError::BadPlayers},
        {"no places", noPlaces, BeaconError::BadPlayers},
        {"player count cut off", countCut, BeaconError::BadLength},
        {"port 0", port0, BeaconError::BadPort},
        {"text length says more", lengthLong, BeaconError::BadLength},
        {"text length says less", lengthShort, BeaconError::BadLength},
        {"text length past the limit", lengthHuge, BeaconError::BadLength},
        {"trailing byte", trailing, BeaconError::BadLength},
        {"control character", control, BeaconError::BadText},
        {"broken UTF-8", broken, BeaconError::BadText},
    };
    for (const auto& c : cases) {
        LanBeacon out;
        // The marker shows that a refused datagram leaves the caller's text as it was.
        out.text = "untouched";
        EXPECT_EQ(ParseBeacon(c.bytes.data(), c.bytes.size(), kKey, kFormat, out), c.error) << c.what;
        EXPECT_EQ(out.text, "untouched") << c.what;
    }
    LanBeacon out;
    ASSERT_EQ(ParseBeacon(good.data(), good.size(), kKey, kFormat, out), BeaconError::None);
    EXPECT_EQ(out.text, "Sala de Ana");
    EXPECT_EQ(out.gamePort, 7777);
    EXPECT_EQ(out.players, 1);
    EXPECT_EQ(out.playerLimit, 4);
    // A host of the previous format is still heard, without a player count.
    Bytes older = Beacon("Sala de Bo", kKey, 2);
    // The same output is reused on purpose: it still holds 1 and 4 from the beacon before, so the
    // zeros below prove that the parser resets the player fields.
    ASSERT_EQ(ParseBeacon(older.data(), older.size(), kKey, kFormat, out), BeaconError::None);
    EXPECT_EQ(out.text, "Sala de Bo");
    EXPECT_EQ(out.players, 0);
    EXPECT_EQ(out.playerLimit, 0);
    // ... but a listener of that format does not read the newer one.
    EXPECT_EQ(ParseBeacon(good.data(), good.size(), kKey, 2, out), BeaconError::WrongVersion);
    // The empty name is a valid beacon (the game's list decides what to do with it).
    Bytes empty = Beacon("");
    EXPECT_EQ(ParseBeacon(empty.data(), empty.size(), kKey, kFormat, out), BeaconError::None);
}

TEST(LanBeacon, HostNamesAreMadeToFit) {
    EXPECT_EQ(FitBeaconText("Ana"), "Ana");
    // Each control character becomes one space.
    EXPECT_EQ(FitBeaconText("a\tb\nc"), "a b c");
    // The limit is 48 bytes, not characters, which matters for the accented case below.
    EXPECT_EQ(FitBeaconText(std::string(60, 'x')), std::string(48, 'x'));
    // Cut at a character boundary: 47 ASCII bytes and a 2-byte character do not fit in 48.
    EXPECT_EQ(FitBeaconText(std::string(47, 'x') + "\xC3\xA9"), std::string(47, 'x'));
    // Only the stray lead byte is dropped; the '(' after it is a valid character and stays.
    EXPECT_EQ(FitBeaconText("a\xC3(b"), "a(b");
    LanBeacon b;
    b.key = kKey;
    b.version = kFormat;
    b.gamePort = 1;
    // One byte over the limit: encoding refuses where FitBeaconText shortens, so long names must
    // be fitted first.
    b.text = std::string(49, 'x');
    Bytes out;
    EXPECT_FALSE(EncodeBeacon(b, out)) << "a name longer than the beacon holds is never encoded";
}

// A discovery behaviour that records what it hears.
class Heard : public LanDiscovery {
public:
    // The three lists grow together, one entry per beacon, so the same index in each describes the
    // same beacon.
    std::vector<std::pair<std::string, std::string>> beacons;
    std::vector<bool> sameVersion;
    std::vector<std::pair<int, int>> players;  // players, limit
    void OnBeaconReceived(const std::string& from, const std::string& data) override {
        beacons.emplace_back(from, data);
        sameVersion.push_back(heardSameVersion());
        players.emplace_back(heardPlayers(), heardPlayerLimit());
    }
};

Heard& AddDiscovery(Peer& p) {
    auto& d = p.world().CreateObject("Discovery").AddComponent<Heard>();
    // A short interval keeps the tests quick; at 100 ms, one second holds about ten beacons.
    d.broadcastIntervalMs = 100;
    return d;
}

TEST(LanDiscovery, EveryListenerOnOneMachineHearsTheHost) {
    Peer host, a, b;
    Heard& listenA = AddDiscovery(a);
    // Port 0 lets the system choose a free port, which is read back after listening starts and
    // given to the other peers.
    listenA.broadcastPort = 0;
    ASSERT_TRUE(listenA.StartListening());
    const int port = listenA.listeningPort();
    Heard& listenB = AddDiscovery(b);
    listenB.broadcastPort = port;
    listenB.gameVersion = 12345;  // another build: it hears the host, as one of another version
    // The second listener opens the port the first already holds, so the socket has to be
    // shareable.
    ASSERT_TRUE(listenB.StartListening());
    Heard& broadcaster = AddDiscovery(host);
    broadcaster.broadcastPort = port;
    broadcaster.gamePort = 40001;
    broadcaster.broadcastData = "Sala de Ana";
    ASSERT_TRUE(broadcaster.StartBroadcasting());
    EXPECT_FALSE(broadcaster.StartListening()) << "one thing at a time";
    ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] { return listenA.beacons.size() >= 2 && listenB.beacons.size() >= 2; }));
    for (Heard* l : {&listenA, &listenB}) {
        // The address joins the sender's IP with the game port from the beacon, not the port the
        // beacons travel on.
        EXPECT_EQ(l->beacons[0].first, "127.0.0.1:40001");
        EXPECT_EQ(l->beacons[0].second, "Sala de Ana");
    }
    EXPECT_TRUE(listenA.sameVersion[0]);
    EXPECT_FALSE(listenB.sameVersion[0]);
    // Beacons come every interval of real time, not every frame.
    const size_t before = listenA.beacons.size();
    // Only the host is stepped here; its beacons wait in the listeners' sockets until the pump
    // below reads them. One second at 100 ms gives ten, with one either way for where the interval
    // began.
    host.tw->StepSeconds(1.0);
    PumpFor({&a, &b}, 0.05);
    const size_t added = listenA.beacons.size() - before;
    EXPECT_GE(added, 9u);
    EXPECT_LE(added, 11u);
    // Stopped: silence.
    broadcaster.StopDiscovery();
    EXPECT_FALSE(broadcaster.running());
    // Reads what was already on its way before the count is taken, so that a late beacon is not
    // mistaken for a new one.
    PumpFor({&host, &a, &b}, 0.05);
    const size_t stopped = listenA.beacons.size();
    host.tw->StepSeconds(1.0);
    PumpFor({&a, &b}, 0.05);
    EXPECT_EQ(listenA.beacons.size(), stopped);
}

TEST(LanDiscovery, BroadcastingBeforeHostingAdvertisesTheServersPortOnceItRuns) {
    Peer host, player;
    Heard& listen = AddDiscovery(player);
    listen.broadcastPort = 0;
    ASSERT_TRUE(listen.StartListening());
    Heard& beacon = AddDiscovery(host);
    beacon.broadcastPort = listen.listeningPort();
    beacon.broadcastData = "Ana";
    ASSERT_TRUE(beacon.StartBroadcasting());  // gamePort 0: the server's, once there is one
    // The host has been pumped for a full interval's worth of time without a server, so a beacon
    // had its chance to go out.
    PumpFor({&host, &player}, 0.1);
    EXPECT_TRUE(listen.beacons.empty()) << "no server, no beacon";
    ASSERT_TRUE(host.manager->StartHost());
    ASSERT_TRUE(PumpUntil({&host, &player}, [&] { return !listen.beacons.empty(); }));
    EXPECT_EQ(listen.beacons[0].first, "127.0.0.1:" + std::to_string(host.manager->boundPort()));
    EXPECT_EQ(listen.players[0], (std::pair<int, int>{1, 4})) << "the host's own player";
    // The address joins as it is, and the beacons count the new player.
    player.manager->networkAddress = listen.beacons[0].first;
    ASSERT_TRUE(player.manager->StartClient());
    ASSERT_TRUE(PumpUntil({&host, &player}, [&] { return player.Buttons().size() == 2; }));
    // The newest entry is checked, since beacons sent before the join still say one player.
    ASSERT_TRUE(PumpUntil({&host, &player}, [&] { return listen.players.back() == std::pair<int, int>{2, 4}; }));
}

TEST(LanDiscovery, ForeignAndBrokenDatagramsOnThePortAreIgnored) {
    Peer p;
    Heard& listen = AddDiscovery(p);
    listen.broadcastPort = 0;
    ASSERT_TRUE(listen.StartListening());
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(listen.listeningPort()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // Five datagrams, each bad in its own way: another key, an unread format, too few bytes, far
    // too many, and a valid beacon with 30 bytes added. The ignored count at the end must match
    // this list.
    const std::vector<Bytes> bad = {
        Beacon("other key", kKey ^ 1), Beacon("other version", kKey, 7), Bytes{1, 2, 3}, Bytes(2000, 'A'),
        [] { Bytes b = Beacon("ok"); b.resize(b.size() + 30, 'z'); return b; }(),
    };
    for (const Bytes& d : bad)
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // The good beacon goes last through the same socket, so once it is heard the five before it
    // have been dealt with and the counts can be checked.
    const Bytes good = Beacon("ok");
    sendto(fd, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(fd);
    ASSERT_TRUE(PumpUntil({&p}, [&] { return !listen.beacons.empty(); }));
    EXPECT_EQ(listen.beacons.size(), 1u);
    EXPECT_EQ(listen.beacons[0].second, "ok");
    EXPECT_EQ(listen.beaconsIgnored(), 5);
}

TEST(LanDiscovery, UnusableSettingsAreRefused) {
    Peer p;
    Heard& d = AddDiscovery(p);
    d.broadcastIntervalMs = 3000;
    // The limit itself is refused too: at 3000 ms a game would be forgotten just as its next
    // beacon was due.
    EXPECT_FALSE(d.StartBroadcasting()) << "listeners forget a game after 3 s";
    d.broadcastIntervalMs = 500;
    d.broadcastPort = 0;
    // Port 0 is fine for listening, where the system picks one, but a broadcaster needs a real
    // port to send to.
    EXPECT_FALSE(d.StartBroadcasting());
    Heard& listener = AddDiscovery(p);  // only to own an ephemeral port for the beacons
    listener.broadcastPort = 0;
    ASSERT_TRUE(listener.StartListening());
    // From here on the port and interval are usable, so the refusals below can only come from the
    // address.
    d.broadcastPort = listener.listeningPort();
    p.session().broadcastAddress = "255.255.255.255";
    EXPECT_FALSE(d.StartBroadcasting());
    EXPECT_TRUE(p.tw->LogContains("Beacons are not sent to 255.255.255.255"));
    // Neither an address nor a setting the session knows, so starting fails; the check after it
    // shows that no refused start left the behaviour running.
    p.session().broadcastAddress = "lan";
    EXPECT_FALSE(d.StartBroadcasting());
    EXPECT_FALSE(d.running());
    // A name too long for the beacon is shortened, with a warning.
    p.session().broadcastAddress = "127.255.255.255";
    d.broadcastData = std::string(60, 'n');
    // Unlike the settings above, a name of 60 bytes does not prevent the start.
    EXPECT_TRUE(d.StartBroadcasting());
    EXPECT_TRUE(p.tw->LogContains("The host name was shortened"));
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

TEST(LanDiscovery, TheBroadcastAddressComesFromTheEngineSettings) {
    // A plain World is used so that the test can install the services with its own settings.
    World world;
    world.log.echo = false;
    EngineConfig config;
    config.broadcastAddress = "interfaces";
    InstallEngineServices(world, config);
    EXPECT_EQ(NetSession::Of(world).broadcastAddress, "interfaces");
    // The test world's own setting is the loopback broadcast address, which keeps the beacons of
    // the tests above on this machine.
    TestWorld defaults;
    EXPECT_EQ(NetSession::Of(defaults.world()).broadcastAddress, "127.255.255.255");
}

}  // namespace
}  // namespace lf::testing
