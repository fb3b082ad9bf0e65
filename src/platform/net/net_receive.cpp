// What a NetSession does with each received message: the header, the direction, the identifier,
// the target object and the sender's rights are checked before any argument or state is read,
// and a message that fails a check is dropped with one log line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/net/net_behaviour.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/world.h"

namespace lf {

namespace {

// A larger value, such as 4, carries a bit this peer does not know and makes the whole spawn
// malformed.
constexpr uint32_t kMaxSpawnFlags = 3;  // 1 owned by the receiver, 2 its local player

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

}  // namespace

bool NetSession::CountDrop(int sender, std::string_view kind, std::string_view subject, std::string_view reason) {
    return dropLog_.Count(world_.log, sender, kind, subject, reason, HandshakeGuard::NowMs());
}

// The full stop is added here, so a reason is passed without one.
void NetSession::WriteDropLine(int sender, std::string_view why, std::string_view singular) {
    std::string line = "Dropped ";
    line += singular;
    line += " from ";
    DropLog::AppendSender(line, sender);
    line += ": ";
    line += why;
    line += '.';
    world_.log.Warning(line);
}

void NetSession::Drop(int sender, std::string_view reason) {
    Drop(sender, reason, [&] { return std::string(reason); });
}

void NetSession::RefuseCall(int sender, const NetCallTable::Entry& entry, std::string_view reason) {
    RefuseCall(sender, entry, reason, [&] { return std::string(reason); });
}

void NetSession::FlushDropSummaries() { dropLog_.Flush(world_.log, HandshakeGuard::NowMs(), /*all=*/true); }

// ClientHandleDestroy passes forget, as the server's destroy settles the matter; ClientHandleCall
// does not, because several late calls may arrive for one id.
bool NetSession::LocallyGone(uint32_t netId, bool forget) {
    auto it = std::find(locallyGone_.begin(), locallyGone_.end(), netId);
    if (it == locallyGone_.end()) return false;
    if (forget) locallyGone_.erase(it);
    return true;
}

// PollServer calls this for packets of a registered connection. A server command or an add-player
// request is handled in its case; other kinds end in a drop. The data belongs to the packet, which
// the caller destroys on return, so nothing here may keep a pointer into it.
void NetSession::DeliverToServer(NetConnection& from, const uint8_t* data, size_t size, int channel) {
    ++stats_.messagesReceived;
    const int who = from.id_;
    // Compares addresses as well as ids: the sender has to be the very connection registered under
    // that id, not another object carrying the same number.
    if (!serverActive() || FindConnection(from.id_) != &from) {
        Drop(who, "no server runs here for it");
        return;
    }
    NetMessageView m;
    std::string error;
    if (!DecodeMessage(data, size, m, error)) {
        Drop(who, "a message whose framing is broken", [&] { return error; });
        return;
    }
    // On the state channel a client may send just server commands; an add-player request there is
    // dropped here before its body is read.
    if (channel != net_limits::kChannel && m.type != static_cast<uint16_t>(NetMessageType::ServerCommand))
        return Drop(who, "a message of a kind the state channel does not carry",
                    [&] { return std::string("a ") + NetMessageTypeName(m.type) + " message on the state channel"; });
    // The type comes off the wire, so it may match no enumerator; such values land in default.
    switch (static_cast<NetMessageType>(m.type)) {
        case NetMessageType::ServerCommand: {
            uint32_t id = 0;
            if (!m.body.ReadPackedUInt32(id)) return Drop(who, "a server command without an identifier");
            const NetCallTable::Entry* entry = NetCallTable::Instance().Find(id);
            // Both directions share one table, so an identifier can be known and still belong to a
            // client call; the kind decides whether the server may run it.
            if (entry == nullptr || entry->kind != NetCallKind::ServerCommand)
                return Drop(who, "an unknown server command identifier",
                            [&] { return "unknown server command identifier " + Hex(id); });
            uint32_t netId = 0;
            if (!m.body.ReadNetId(netId)) return RefuseCall(who, *entry, "without a valid instance id");
            GameObject* object = FindSpawned(netId);
            if (object == nullptr) {
                // A state sample may overtake a spawn or outlive a destroy: expected, not a fault.
                if (channel == net_limits::kStateChannel) return void(++stats_.messagesDropped);
                return RefuseCall(who, *entry, "for an unknown instance id",
                                  [&] { return "for unknown instance id " + std::to_string(netId); });
            }
            // The object may carry several behaviours; the table entry picks the one this command
            // belongs to, or none.
            NetBehaviour* target = entry->findTarget(*object);
            if (target == nullptr)
                return RefuseCall(who, *entry, "for an instance that does not take it", [&] {
                    return "for instance " + std::to_string(netId) + ", which does not take it";
                });
            // An object the server owns has owner id -1, while remote connections are numbered
            // from 1, so no remote client can command it. Likewise connection 2 is refused for an
            // object owned by connection 1.
            if (object->GetComponent<NetObject>()->ownerId_ != from.id_)
                return RefuseCall(who, *entry, "for an instance that connection does not own", [&] {
                    return "for instance " + std::to_string(netId) + ", which that connection does not own";
                });
            if (!entry->handler(*target, m.body) || !m.body.Done())
                return RefuseCall(who, *entry, "with malformed arguments");
            return;
        }
        case NetMessageType::AddPlayer: {
            uint32_t slot = 0;
            if (!m.body.ReadPackedUInt32(slot) || !m.body.Done()) return Drop(who, "a malformed add-player request");
            // Compared unsigned, before the cast to int: 0xFFFFFFFF would otherwise turn into -1
            // and slip under an upper limit.
            if (slot >= static_cast<uint32_t>(net_limits::kMaxPlayerSlots))
                return Drop(who, "a player slot out of range",
                            [&] { return "player slot " + std::to_string(slot) + " is out of range"; });
            ServerAddPlayer(from, static_cast<int>(slot));
            return;
        }
        // A client call travels from server to client, so none is run here; the identifier is read
        // merely to name the call in the log.
        case NetMessageType::ClientCall: {
            uint32_t id = 0;
            const NetCallTable::Entry* entry =
                m.body.ReadPackedUInt32(id) ? NetCallTable::Instance().Find(id) : nullptr;
            if (entry == nullptr || entry->kind != NetCallKind::ClientCall)
                return Drop(who, "a client call with an unknown identifier");
            if (!clientActive()) {
                ++stats_.messagesDropped;
                if (CountDrop(who, kMessageKind, entry->name, "called on server"))
                    world_.log.Error("RPC " + entry->name + " called on server.");
                return;
            }
            // Reached on a host, where a client does run but a remote peer has no right to call
            // it.
            return RefuseCall(who, *entry, "refused: client calls come only from the host");
        }
        default:
            return Drop(who, "a kind of message not accepted from a client", [&] {
                return std::string("a ") + NetMessageTypeName(m.type) + " message (type " + std::to_string(m.type) +
                       ") is not accepted from a client";
            });
    }
}

// Has two callers: PollClient with packets from the server, and RunLocalEvents with the calls a
// host queued for its own client, which name no channel and so take the default.
void NetSession::DeliverToClient(const uint8_t* data, size_t size, int channel) {
    ++stats_.messagesReceived;
    const int who = DropLog::kFromServer;
    NetMessageView m;
    std::string error;
    if (!DecodeMessage(data, size, m, error)) return Drop(who, "a message whose framing is broken", [&] { return error; });
    const auto type = static_cast<NetMessageType>(m.type);
    // The state channel carries client calls downwards, just as it carries server commands
    // upwards; spawns, destroys and updates depend on arriving in order and are taken from the
    // reliable channel alone.
    if (channel != net_limits::kChannel && type != NetMessageType::ClientCall)
        return Drop(who, "a message of a kind the state channel does not carry",
                    [&] { return std::string("a ") + NetMessageTypeName(m.type) + " message on the state channel"; });
    if (type == NetMessageType::ServerCommand) {
        uint32_t id = 0;
        const NetCallTable::Entry* entry = m.body.ReadPackedUInt32(id) ? NetCallTable::Instance().Find(id) : nullptr;
        if (entry == nullptr || entry->kind != NetCallKind::ServerCommand)
            return Drop(who, "a server command with an unknown identifier");
        if (!serverActive()) {
            ++stats_.messagesDropped;
            if (CountDrop(who, kMessageKind, entry->name, "called on client"))
                world_.log.Error("Command " + entry->name + " called on client.");
            return;
        }
        return RefuseCall(who, *entry, "refused: server commands go to the server");
    }
    if (!clientActive()) return Drop(who, "no client runs here");
    // The host's own client shares the server's objects; only client calls reach it.
    if (hostClient_ && type != NetMessageType::ClientCall)
        return Drop(who, "a message the host's own client does not take", [&] {
            return std::string("the host's own client takes no ") + NetMessageTypeName(m.type) + " message";
        });
    switch (type) {
        case NetMessageType::Spawn: return ClientHandleSpawn(m.body);
        case NetMessageType::Destroy: return ClientHandleDestroy(m.body);
        case NetMessageType::StateUpdate: return ClientHandleUpdate(m.body);
        case NetMessageType::SceneChange: return ClientHandleScene(m.body);
        case NetMessageType::ClientCall: return ClientHandleCall(m.body, who, channel);
        default:
            return Drop(who, "a kind of message not accepted from a server", [&] {
                return std::string("a ") + NetMessageTypeName(m.type) + " message (type " + std::to_string(m.type) +
                       ") is not accepted from a server";
            });
    }
}

// Works in three stages: read and check the fixed part, build the object and feed its behaviours
// their state, then enter it in objects_. The id is given last, so a spawn that fails halfway was
// never registered and its netId_ stays 0.
void NetSession::ClientHandleSpawn(NetReader& body) {
    const int who = DropLog::kFromServer;
    uint32_t netId = 0;
    std::string templateName;
    uint32_t flags = 0;
    uint32_t slot = 0;
    float f[7] = {};
    uint32_t count = 0;
    // Once one read fails the chain stops, and the later reads are skipped too, since each tests
    // ok first.
    bool ok = body.ReadNetId(netId) && body.ReadString(templateName, net_limits::kMaxNameBytes, true) &&
              body.ReadPackedUInt32(flags) && flags <= kMaxSpawnFlags;
    // The slot is present just when bit 2 is set; with flags 1 the floats follow at once.
    if (ok && (flags & 2u) != 0) ok = body.ReadPackedUInt32(slot) && slot < static_cast<uint32_t>(net_limits::kMaxPlayerSlots);
    for (float& v : f) ok = ok && body.ReadFloat(v);
    ok = ok && body.ReadPackedUInt32(count) && count <= net_limits::kMaxNetBehaviours;
    if (!ok) return Drop(who, "a malformed spawn message");
    // Taking it would overwrite the entry in objects_, and the object already there could no
    // longer be reached by its id.
    if (objects_.count(netId) != 0)
        return Drop(who, "a spawn of an instance that exists already",
                    [&] { return "a spawn of instance " + std::to_string(netId) + ", which exists already"; });
    if (objects_.size() >= net_limits::kMaxSpawnedObjects)
        return Drop(who, "a spawn beyond the objects a client holds", [&] {
            return "a spawn beyond the " + std::to_string(net_limits::kMaxSpawnedObjects) + " objects a client holds";
        });
    // The name must be on the list given to StartClient as well as among the world's templates, so
    // the server cannot have other templates built.
    if (!IsSpawnable(templateName) || !world_.templates.Has(templateName))
        return Drop(who, "a spawn of a template that is not a registered spawn template", [&] {
            return "a spawn of \"" + templateName + "\", which is not a registered spawn template";
        });
    // glm::quat takes w first, so the rotation travels as w, x, y, z.
    glm::quat q(f[3], f[4], f[5], f[6]);
    const float len = glm::length(q);
    // The negated form also rejects a NaN length, for which the comparison is false. A zero
    // rotation has length 0 and would cause a division by zero below.
    if (!(len > 1e-3f) || std::abs(f[0]) > 1e6f || std::abs(f[1]) > 1e6f || std::abs(f[2]) > 1e6f)
        return Drop(who, "a spawn with an impossible position or rotation");
    q /= len;

    // The scope lasts to the end of the function, so the id and the local slot are in place too
    // when the object comes alive.
    World::BuildScope build(world_);  // the lifecycle starts once the state is read
    InstantiateDef def;
    def.position = glm::vec3(f[0], f[1], f[2]);
    def.rotation = q;
    GameObject* o = world_.templates.Instantiate(templateName, def);
    if (o == nullptr)
        return Drop(who, "a spawn that could not be built",
                    [&] { return "a spawn of \"" + templateName + "\" that could not be built"; });
    NetObject& n = o->AddComponent<NetObject>();
    n.session_ = this;
    n.templateName_ = templateName;
    n.ownedHere_ = (flags & 1u) != 0;
    n.localPlayer_ = (flags & 2u) != 0;
    n.slot_ = n.localPlayer_ ? static_cast<int>(slot) : -1;
    // Parts carry no names: they are matched to behaviours by position, so both peers have to
    // collect the same number in the same order.
    CollectBehaviours(n);
    ok = n.behaviours_.size() == count;
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t len = 0;
        NetReader part;
        NetBehaviour* b = n.behaviours_[i].get();
        // Each behaviour reads from a slice of its own and cannot run into the next part. It must
        // also use the slice up, so a part of 5 bytes of which 4 are read fails the spawn.
        ok = body.ReadPackedUInt32(len) && body.ReadSlice(len, part) && b != nullptr &&
             b->DeserializeState(part, true) && part.Done();
    }
    ok = ok && body.Done();
    if (!ok) {
        o->SetActive(false);  // never comes alive
        world_.Destroy(o);
        return Drop(who, "a spawn whose state does not match it",
                    [&] { return "a spawn of \"" + templateName + "\" whose state does not match it"; });
    }
    n.netId_ = netId;
    objects_[netId] = &n;
    // A slot already listed gets the new object; otherwise an entry is added, which keeps one
    // entry per slot.
    if (n.localPlayer_) {
        bool found = false;
        for (LocalPlayerSlot& s : localSlots_)
            if (s.slot == n.slot_) {
                s.object = o;
                found = true;
            }
        if (!found) localSlots_.push_back({n.slot_, o});
    }
}

void NetSession::ClientHandleDestroy(NetReader& body) {
    uint32_t netId = 0;
    if (!body.ReadNetId(netId) || !body.Done()) return Drop(DropLog::kFromServer, "a malformed destroy message");
    auto it = objects_.find(netId);
    NetObject* n = it != objects_.end() ? it->second.get() : nullptr;
    if (n == nullptr && LocallyGone(netId, /*forget=*/true)) return;  // this peer destroyed it already
    if (n == nullptr)
        return Drop(DropLog::kFromServer, "a destroy of an unknown instance id",
                    [&] { return "a destroy of unknown instance id " + std::to_string(netId); });
    objects_.erase(it);
    // Set to 0 before the destruction, so the object counts as no longer spawned while it is torn
    // down.
    n->netId_ = 0;
    world_.Destroy(&n->gameObject());
}

void NetSession::ClientHandleUpdate(NetReader& body) {
    const int who = DropLog::kFromServer;
    uint32_t netId = 0;
    uint32_t count = 0;
    if (!body.ReadNetId(netId) || !body.ReadPackedUInt32(count)) return Drop(who, "a malformed state update");
    auto it = objects_.find(netId);
    NetObject* n = it != objects_.end() ? it->second.get() : nullptr;
    if (n == nullptr)
        return Drop(who, "a state update for an unknown instance id",
                    [&] { return "a state update for unknown instance id " + std::to_string(netId); });
    // Also keeps the loops below within the fixed parts array.
    if (count != n->behaviours_.size() || count > net_limits::kMaxNetBehaviours)
        return Drop(who, "a state update with the wrong number of parts", [&] {
            return "a state update for instance " + std::to_string(netId) + " with the wrong number of parts";
        });
    // The framing is checked whole before any behaviour reads its part.
    NetReader parts[net_limits::kMaxNetBehaviours];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!body.ReadPackedUInt32(len) || !body.ReadSlice(len, parts[i]))
            return Drop(who, "a state update that ends early", [&] {
                return "a state update for instance " + std::to_string(netId) + " that ends early";
            });
        // A destroyed behaviour keeps its place in behaviours_, so the numbering holds; the sender
        // writes length 0 for one it has lost as well.
        if (!n->behaviours_[i] && len != 0) return Drop(who, "a state update for a behaviour that is gone");
    }
    if (!body.Done()) return Drop(who, "a state update with bytes left over");
    for (uint32_t i = 0; i < count; ++i) {
        NetBehaviour* b = n->behaviours_[i].get();
        if (b == nullptr) continue;
        if (!b->DeserializeState(parts[i], false) || !parts[i].Done())
            return Drop(who, "a state update that does not match its object", [&] {
                return "a state update for instance " + std::to_string(netId) + " that does not match it";
            });
    }
}

void NetSession::ClientHandleScene(NetReader& body) {
    std::string name;
    if (!body.ReadString(name, net_limits::kMaxNameBytes, true) || !body.Done())
        return Drop(DropLog::kFromServer, "a malformed scene change");
    // Looked up before anything is stored, so an unknown name leaves networkScene_ and the running
    // scene as they were.
    if (world_.scenes.FindScene(name) == nullptr)
        return Drop(DropLog::kFromServer, "a switch to a scene this game does not have",
                    [&] { return "a switch to \"" + name + "\", a scene this game does not have"; });
    networkScene_ = name;
    world_.log.Debug("The host switches the game to \"" + name + "\".");
    // While the flag is set PollClient takes no further messages; those meant for the new scene
    // wait until OnSceneUnloaded clears it. If LoadScene returns false, receiving simply goes on.
    if (world_.scenes.LoadScene(name)) clientAwaitingScene_ = true;
}

// The mirror of the server command case, without an ownership test, since the server may call
// objects whoever owns them.
void NetSession::ClientHandleCall(NetReader& body, int who, int channel) {
    uint32_t id = 0;
    if (!body.ReadPackedUInt32(id)) return Drop(who, "a client call without an identifier");
    const NetCallTable::Entry* entry = NetCallTable::Instance().Find(id);
    if (entry == nullptr || entry->kind != NetCallKind::ClientCall)
        return Drop(who, "an unknown client call identifier",
                    [&] { return "unknown client call identifier " + Hex(id); });
    uint32_t netId = 0;
    if (!body.ReadNetId(netId)) return RefuseCall(who, *entry, "without a valid instance id");
    GameObject* object = FindSpawned(netId);
    if (object == nullptr) {
        // A state sample may overtake a spawn or outlive a destroy; a call for an object this peer
        // destroyed itself is late, not wrong.
        if (channel == net_limits::kStateChannel || LocallyGone(netId, /*forget=*/false))
            return void(++stats_.messagesDropped);
        // The reliable channel delivers in order, so a spawn would have come before the call and
        // the id is truly unknown.
        return RefuseCall(who, *entry, "for an unknown instance id",
                          [&] { return "for unknown instance id " + std::to_string(netId); });
    }
    NetBehaviour* target = entry->findTarget(*object);
    if (target == nullptr)
        return RefuseCall(who, *entry, "for an instance that does not take it",
                          [&] { return "for instance " + std::to_string(netId) + ", which does not take it"; });
    if (!entry->handler(*target, body) || !body.Done()) return RefuseCall(who, *entry, "with malformed arguments");
}

}  // namespace lf
