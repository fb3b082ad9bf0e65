#pragma once
// The messages peers exchange on channels 0 and 1, and the process-wide table of the identifiers that
// server commands and client calls are addressed by.
//
// Every message is one packet: a 4-byte header (16-bit body length, 16-bit type) and the body.
// Bodies, by type:
//   ServerCommand (5), client -> server: packed id, instance id, the command's arguments
//   ClientCall    (2), server -> client: packed id, instance id, the call's arguments
//   Spawn         (3), server -> client: instance id, template name, flags (packed: 1 owned by
//                      the receiver, 2 its local player), player slot when flag 2, position (3
//                      floats), rotation (4 floats), packed count of networked behaviours, then
//                      for each: packed byte count and its full state
//   Destroy       (4), server -> client: instance id
//   StateUpdate   (8), server -> client: instance id, packed count of networked behaviours, then
//                      for each: packed byte count and its update
//   SceneChange   (9), server -> client: scene name
//   AddPlayer    (10), client -> server: packed player slot

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/net/net_buffer.h"

namespace lf {

class GameObject;
class NetBehaviour;

enum class NetMessageType : uint16_t {
    ClientCall = 2,
    Spawn = 3,
    Destroy = 4,
    ServerCommand = 5,
    StateUpdate = 8,
    SceneChange = 9,
    AddPlayer = 10,
};

namespace net_limits {
inline constexpr size_t kHeaderBytes = 4;
inline constexpr size_t kMaxBodyBytes = 0xFFFF;
inline constexpr size_t kMaxMessageBytes = kHeaderBytes + kMaxBodyBytes;
inline constexpr size_t kMaxNameBytes = 64;      // template and scene names on the wire
inline constexpr int kMaxPlayerSlots = 8;        // player slots a connection may request: 0..7
inline constexpr size_t kMaxNetBehaviours = 64;  // networked behaviours on one spawned object
inline constexpr size_t kMaxSpawnedObjects = 4096;  // objects a server may make a client build
inline constexpr int kChannel = 0;               // the reliable, ordered channel: everything by default
// Unreliable and sequenced: a packet may be lost, and one older than the newest already received
// is thrown away. Only server commands and client calls travel on it (frequent state samples such
// as a hero's position, where the next sample replaces a lost one).
inline constexpr int kStateChannel = 1;
inline constexpr int kChannelCount = 2;
}  // namespace net_limits

// A received message whose header checked out: its type and a reader over exactly its body.
struct NetMessageView {
    uint16_t type = 0;
    NetReader body;
};

// Checks the header of one received packet: at least 4 bytes, and the length field equal to the
// number of bytes after the header. On failure `error` says why (for the log line).
bool DecodeMessage(const uint8_t* data, size_t size, NetMessageView& out, std::string& error);

const char* NetMessageTypeName(uint16_t type);  // "unknown" for types we do not speak

enum class NetCallKind { ServerCommand, ClientCall };

// Handler of a received command or call: reads the arguments from the reader, checks that the
// reader is Done(), then runs the body on the behaviour. Returns false (without acting) when the
// arguments are malformed; the layer logs and drops the message.
using NetCallHandler = std::function<bool(NetBehaviour& target, NetReader& args)>;

// Identifiers of server commands and client calls, their handlers, and the names of the
// networked behaviour types with their channels. Filled once at type initialisation (static
// registration in the behaviour's .cpp) and only read afterwards; it holds no per-peer state, so
// several peers in one process share it safely.
class NetCallTable {
public:
    struct Entry {
        uint32_t id = 0;
        std::string name;  // "CmdSetCharacter": diagnostics and the wrong-side log lines
        NetCallKind kind = NetCallKind::ServerCommand;
        // The first behaviour of the registered type on the object or below it, or nullptr.
        NetBehaviour* (*findTarget)(GameObject&) = nullptr;
        NetCallHandler handler;
    };

    static NetCallTable& Instance();

    // T derives from NetBehaviour. Registering an identifier twice keeps the first and returns
    // false (two names hashing alike is a programmer error, reported on stderr).
    template <class T>
    bool RegisterServerCommand(uint32_t id, std::string name, std::function<bool(T&, NetReader&)> fn) {
        return Add(id, std::move(name), NetCallKind::ServerCommand, &FindTarget<T>, Wrap<T>(std::move(fn)));
    }
    template <class T>
    bool RegisterClientCall(uint32_t id, std::string name, std::function<bool(T&, NetReader&)> fn) {
        return Add(id, std::move(name), NetCallKind::ClientCall, &FindTarget<T>, Wrap<T>(std::move(fn)));
    }
    // The script-compatibility table: networked behaviour type names and their channels. Peers
    // whose tables differ refuse each other at connection time.
    void RegisterScriptName(std::string name, int channel);

    const Entry* Find(uint32_t id) const;
    // A checksum over the protocol version and the script table, sent when connecting.
    uint32_t CompatibilityChecksum() const;

private:
    bool Add(uint32_t id, std::string name, NetCallKind kind, NetBehaviour* (*find)(GameObject&),
             NetCallHandler handler);
    template <class T>
    static NetBehaviour* FindTarget(GameObject& object);
    template <class T>
    static NetCallHandler Wrap(std::function<bool(T&, NetReader&)> fn) {
        return [fn = std::move(fn)](NetBehaviour& b, NetReader& r) { return fn(static_cast<T&>(b), r); };
    }

    std::vector<Entry> entries_;
    std::vector<std::pair<std::string, int>> scripts_;
};

}  // namespace lf

#include "platform/game_object.h"

namespace lf {
template <class T>
NetBehaviour* NetCallTable::FindTarget(GameObject& object) {
    return object.GetComponentInChildren<T>(/*includeInactive=*/true);
}
}  // namespace lf
