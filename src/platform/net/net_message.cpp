/*
 * Checks the framing of received packets and keeps the table that maps call identifiers to
 * handlers. DecodeMessage splits a packet into a type and a body reader; for a command or call,
 * the packed id at the front of that body is the key Find looks up. Registrations must be complete
 * before peers compare CompatibilityChecksum, because it is computed from the script names present
 * at that moment.
 */
#include "platform/net/net_message.h"

#include <algorithm>
#include <cstdio>

#include "platform/net/net_behaviour.h"

namespace lf {

namespace {
// Raised whenever the byte forms of the messages change, so old and new builds refuse each other.
// 2: the hero ability message carries the picks' fields; 3: the lobby buttons carry the player's
// name and the game's name travels (LobbyGameName).
constexpr uint32_t kProtocolVersion = 3;

// Inverting on entry and exit lets calls chain: start with 0, then pass each result back in to
// continue over the next bytes.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
}  // namespace

bool DecodeMessage(const uint8_t* data, size_t size, NetMessageView& out, std::string& error) {
    // This must come before the subtraction below, which would wrap around for a shorter packet.
    if (data == nullptr || size < net_limits::kHeaderBytes) {
        error = "it is shorter than its 4-byte header (" + std::to_string(size) + " bytes)";
        return false;
    }
    NetReader header(data, net_limits::kHeaderBytes);
    uint16_t length = 0;
    uint16_t type = 0;
    header.ReadUInt16(length);
    header.ReadUInt16(type);
    const size_t body = size - net_limits::kHeaderBytes;
    // A 10-byte packet must say 6; both truncated packets and trailing bytes are refused.
    if (length != body) {
        error = "its length field says " + std::to_string(length) + " bytes but " + std::to_string(body) +
                " follow the header";
        return false;
    }
    out.type = type;
    // The reader points into the caller's buffer, which must outlive `out`.
    out.body = NetReader(data + net_limits::kHeaderBytes, body);
    return true;
}

const char* NetMessageTypeName(uint16_t type) {
    switch (static_cast<NetMessageType>(type)) {
        case NetMessageType::ClientCall: return "client call";
        case NetMessageType::Spawn: return "spawn";
        case NetMessageType::Destroy: return "destroy";
        case NetMessageType::ServerCommand: return "server command";
        case NetMessageType::StateUpdate: return "state update";
        case NetMessageType::SceneChange: return "scene change";
        case NetMessageType::AddPlayer: return "add player";
    }
    return "unknown";
}

NetCallTable& NetCallTable::Instance() {
    // Built on first use, so static initialisers in other files can register in any order.
    static NetCallTable table;
    return table;
}

bool NetCallTable::Add(uint32_t id, std::string name, NetCallKind kind, NetBehaviour* (*find)(GameObject&),
                       NetCallHandler handler) {
    if (const Entry* e = Find(id)) {
        // Repeating the same name is refused silently; only a clash between two names is printed.
        if (e->name != name)
            std::fprintf(stderr, "Network identifier 0x%08X of %s is already taken by %s.\n", id, name.c_str(),
                         e->name.c_str());
        return false;
    }
    Entry e;
    e.id = id;
    e.name = std::move(name);
    e.kind = kind;
    e.findTarget = find;
    e.handler = std::move(handler);
    entries_.push_back(std::move(e));
    return true;
}

void NetCallTable::RegisterScriptName(std::string name, int channel) {
    for (auto& s : scripts_)
        if (s.first == name) {
            // A repeated name replaces its channel, so each name enters the checksum once.
            s.second = channel;
            return;
        }
    scripts_.emplace_back(std::move(name), channel);
}

const NetCallTable::Entry* NetCallTable::Find(uint32_t id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

uint32_t NetCallTable::CompatibilityChecksum() const {
    // Static registration order differs between builds; the checksum must not.
    std::vector<std::pair<std::string, int>> scripts = scripts_;
    std::sort(scripts.begin(), scripts.end());
    uint8_t v[4] = {kProtocolVersion & 0xFF, (kProtocolVersion >> 8) & 0xFF, 0, 0};
    uint32_t crc = Crc32(0, v, sizeof v);
    for (const auto& [name, channel] : scripts) {
        crc = Crc32(crc, reinterpret_cast<const uint8_t*>(name.data()), name.size());
        // The zero byte ends the name: "AB" on channel 1 feeds 'A', 'B', 0, 1.
        const uint8_t c[2] = {0, static_cast<uint8_t>(channel)};
        crc = Crc32(crc, c, sizeof c);
    }
    return crc;
}

}  // namespace lf
