// The session's objects: spawning with an owner, the spawn messages a peer is sent, the
// destroy of a spawned object, scene switches on the server and the players of a connection.

#include "platform/net/net_session.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/net/connection_manager.h"
#include "platform/net/lan_discovery.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/net_object.h"
#include "platform/world.h"

namespace lf {

// --- spawning

GameObject* NetSession::Instantiate(std::string_view templateName, const InstantiateDef& def) {
    if (!IsSpawnable(templateName)) {
        world_.log.Error(fmt::format("\"{}\" is not a registered spawn template.", templateName));
        return nullptr;
    }
    World::BuildScope build(world_);
    GameObject* o = world_.templates.Instantiate(templateName, def);
    if (o == nullptr) return nullptr;
    // The object leaves here unspawned, with what the later steps need: Spawn refuses an object
    // whose session_ is not this session, and BuildSpawnMessage sends templateName_ so that the
    // peer knows what to build.
    NetObject& n = o->AddComponent<NetObject>();
    n.session_ = this;
    n.templateName_ = std::string(templateName);
    CollectBehaviours(n);
    return o;
}

// Rebuilds the list from the object and its children, inactive ones included. The order counts:
// BuildSpawnMessage writes one state part per entry with no name beside it, so a part is known by
// its position alone.
void NetSession::CollectBehaviours(NetObject& object) {
    std::vector<NetBehaviour*> found;
    object.gameObject().GetComponentsInChildren<NetBehaviour>(found, /*includeInactive=*/true);
    object.behaviours_.clear();
    for (NetBehaviour* b : found) object.behaviours_.emplace_back(b);
}

// Each check comes before the first write, so a false return leaves the object, the id counter and
// objects_ as they were. AddPlayerForConnection relies on this and takes back only the slot it set
// itself.
bool NetSession::Spawn(GameObject& object, NetConnection* owner) {
    if (!serverActive()) {
        world_.log.Error("Cannot spawn \"" + object.name + "\": no server runs here.");
        return false;
    }
    NetObject* n = object.GetComponent<NetObject>();
    if (n == nullptr || n->session_ != this) {
        world_.log.Error("Cannot spawn \"" + object.name +
                         "\": only objects built from a registered spawn template can be spawned.");
        return false;
    }
    // A second spawn would give the object a new id while objects_ still held it under the old
    // one.
    if (n->isSpawned()) {
        world_.log.Warning("\"" + object.name + "\" is already spawned.");
        return false;
    }
    if (serverSceneChanging_ && !object.keptAcrossScenes()) {
        world_.log.Error("Cannot spawn \"" + object.name + "\": the game is switching to \"" + networkScene_ +
                         "\"; spawn it in the new scene.");
        return false;
    }
    // Looks the owner up by id and compares pointers, so a different connection with the same id
    // does not pass. The pointer is read for its id first, so the connection object itself must
    // still exist.
    if (owner != nullptr && FindConnection(owner->id_) != owner) {
        world_.log.Error("Cannot spawn \"" + object.name + "\" for a connection that is gone.");
        return false;
    }
    if (n->behaviours_.size() > net_limits::kMaxNetBehaviours) {
        world_.log.Error("Cannot spawn \"" + object.name + "\": it has too many networked behaviours.");
        return false;
    }
    // From here on the spawn goes through. An owner id of -1 means that no connection owns the
    // object.
    n->netId_ = nextNetId_++;
    n->ownerId_ = owner != nullptr ? owner->id_ : -1;
    n->ownedHere_ = owner != nullptr && owner->isLocal();
    objects_[n->netId_] = n;
    // The spawn message carries the state of each behaviour, so changes marked before this point
    // need no update of their own.
    for (const Ref<NetBehaviour>& rb : n->behaviours_)
        if (NetBehaviour* b = rb.get()) b->ClearDirtyBits();
    // The message is built anew for each connection because its flags depend on who receives it.
    // Connections without a transport peer are skipped.
    for (auto& c : connections_)
        if (c->peer_ != nullptr) SendSpawn(*n, *c);
    return true;
}

bool NetSession::AddPlayerForConnection(NetConnection& connection, GameObject& object, int slot) {
    if (slot < 0 || slot >= net_limits::kMaxPlayerSlots) {
        world_.log.Error("Player slot " + std::to_string(slot) + " is out of range.");
        return false;
    }
    if (connection.playerObject(slot) != nullptr) {
        world_.log.Error("Connection " + std::to_string(connection.id_) + " already has a player in slot " +
                         std::to_string(slot) + ".");
        return false;
    }
    NetObject* n = object.GetComponent<NetObject>();
    if (n == nullptr || n->isSpawned()) {
        world_.log.Error("\"" + object.name + "\" cannot become a player: it is spawned already or not spawnable.");
        return false;
    }
    // Set before Spawn, which sends the messages at once: BuildSpawnMessage reads slot_ to tell
    // the owner that this is its player. Set afterwards, the owner would get a plain owned object.
    n->slot_ = slot;
    if (!Spawn(object, &connection)) {
        n->slot_ = -1;
        return false;
    }
    n->localPlayer_ = connection.isLocal();  // on this peer: only the host's own players
    // Recorded only once the spawn has succeeded, so a refused one leaves no entry behind. For a
    // local connection the waiting entry that AddPlayer put in localSlots_ gets its object too.
    connection.players_.push_back({slot, &object});
    if (connection.isLocal())
        for (LocalPlayerSlot& s : localSlots_)
            if (s.slot == slot) s.object = &object;
    return true;
}

void NetSession::SendSpawn(NetObject& object, NetConnection& to) {
    if (BuildSpawnMessage(object, to, scratch_))
        SendTo(to, scratch_);
    else
        world_.log.Error("Instance " + std::to_string(object.netId_) + " is too large to spawn.");
}

// Field order is the format: id, template, flags, slot if any, position, rotation with w first,
// then the behaviour count and their states. Whoever reads it must take the fields in the same
// order. For an object owned by connection 3 in slot 0, connection 3 gets flags 1 | 2 = 3 followed
// by slot 0, while connection 4 gets flags 0 and no slot. An owned object with slot -1 gives flags
// 1.
bool NetSession::BuildSpawnMessage(NetObject& object, NetConnection& to, NetWriter& out) {
    const bool owned = object.ownerId_ == to.id_;
    const bool asPlayer = owned && object.slot_ >= 0;
    out.StartMessage(static_cast<uint16_t>(NetMessageType::Spawn));
    out.WriteNetId(object.netId_);
    out.WriteString(object.templateName_);
    out.WritePackedUInt32((owned ? 1u : 0u) | (asPlayer ? 2u : 0u));
    if (asPlayer) out.WritePackedUInt32(static_cast<uint32_t>(object.slot_));
    const Transform& t = object.gameObject().transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    out.WriteFloat(p.x);
    out.WriteFloat(p.y);
    out.WriteFloat(p.z);
    out.WriteFloat(q.w);
    out.WriteFloat(q.x);
    out.WriteFloat(q.y);
    out.WriteFloat(q.z);
    out.WritePackedUInt32(static_cast<uint32_t>(object.behaviours_.size()));
    // Each state is first written to part_, because its length has to go out ahead of its bytes. A
    // behaviour that no longer exists writes length 0, which keeps the count and the positions of
    // the others right.
    for (const Ref<NetBehaviour>& rb : object.behaviours_) {
        part_.Clear();
        if (NetBehaviour* b = rb.get()) b->SerializeState(part_, true);
        out.WritePackedUInt32(static_cast<uint32_t>(part_.size()));
        out.WriteBytes(part_.data(), part_.size());
    }
    return out.FinishMessage();
}

void NetSession::ObjectDestroyed(NetObject& object) {
    if (!object.isSpawned()) return;
    auto it = objects_.find(object.netId_);
    // Has to run while the object's handle still resolves: once it reads as null the comparison
    // fails and the entry stays. An id held by another object is left alone.
    if (it == objects_.end() || it->second.get() != &object) return;
    objects_.erase(it);
    // A peer that is not the server keeps the ids of the last 64 objects that went away here; the
    // 65th pushes out the oldest.
    if (!serverActive() && !stopping_) {
        constexpr size_t kRemembered = 64;
        if (locallyGone_.size() >= kRemembered) locallyGone_.erase(locallyGone_.begin());
        locallyGone_.push_back(object.netId_);
    }
    // During a scene switch the remote peers have been sent SceneChange instead, so the objects
    // that go with the old scene are not announced one by one.
    if (serverActive() && !serverSceneChanging_ && !stopping_) {
        scratch_.StartMessage(static_cast<uint16_t>(NetMessageType::Destroy));
        scratch_.WriteNetId(object.netId_);
        if (scratch_.FinishMessage()) SendToAllRemote(scratch_);
    }
}

// Null both for an unknown id and for one whose object has been freed while its entry is still in
// the table.
GameObject* NetSession::FindSpawned(uint32_t netId) const {
    auto it = objects_.find(netId);
    if (it == objects_.end()) return nullptr;
    NetObject* n = it->second.get();
    return n != nullptr ? &n->gameObject() : nullptr;
}

// --- scenes and players

bool NetSession::ServerChangeScene(std::string_view sceneName) {
    if (!serverActive()) {
        world_.log.Debug("The scene switch to \"" + std::string(sceneName) + "\" is the host's to make; waiting for it.");
        return false;
    }
    // Checked before any state changes: a bad name must not raise serverSceneChanging_, which
    // makes Spawn refuse ordinary objects.
    if (sceneName.empty() || sceneName.size() > net_limits::kMaxNameBytes || world_.scenes.FindScene(sceneName) == nullptr) {
        world_.log.Error("There is no scene named \"" + std::string(sceneName) + "\" to switch the game to.");
        return false;
    }
    networkScene_ = std::string(sceneName);
    // Raised before LoadScene, so that objects destroyed by the switch send no Destroy messages
    // and Spawn takes only objects kept across scenes. It is still up when this returns.
    serverSceneChanging_ = true;
    scratch_.StartMessage(static_cast<uint16_t>(NetMessageType::SceneChange));
    scratch_.WriteString(networkScene_);
    if (scratch_.FinishMessage()) SendToAllRemote(scratch_);
    world_.scenes.LoadScene(networkScene_);
    return true;
}

// Asks for a player; true means the request is on its way, not that the player exists. A null
// connection stands for the one to the server, and any other connection is refused.
bool NetSession::AddPlayer(NetConnection* connection, int slot) {
    NetConnection* toServer = connectionToServer();
    if (connection == nullptr) connection = toServer;
    if (connection == nullptr || connection != toServer) {
        world_.log.Error("Cannot ask for player slot " + std::to_string(slot) + ": not connected to a server.");
        return false;
    }
    if (slot < 0 || slot >= net_limits::kMaxPlayerSlots) {
        world_.log.Error("Player slot " + std::to_string(slot) + " is out of range.");
        return false;
    }
    // A repeated request is stopped here, since ServerAddPlayer drops a connection that asks for
    // the same slot twice.
    for (const LocalPlayerSlot& s : localSlots_)
        if (s.slot == slot) {
            world_.log.Error("Player slot " + std::to_string(slot) + " is already in use here.");
            return false;
        }
    localSlots_.push_back({slot, nullptr});
    // The host sends itself no message: the request waits in localEvents_ and is not handled
    // inside this call.
    if (hostClient_) {
        localEvents_.push_back({LocalEvent::Kind::AddPlayer, slot, {}});
        return true;
    }
    scratch_.StartMessage(static_cast<uint16_t>(NetMessageType::AddPlayer));
    scratch_.WritePackedUInt32(static_cast<uint32_t>(slot));
    return scratch_.FinishMessage() && SendTo(*connection, scratch_);
}

// The slot must already be in range, as it is used as a shift count unchecked. Each slot has one
// bit in requestedSlots_: slot 2 is 1 << 2 = 4, so slots 0 and 2 together give 5.
void NetSession::ServerAddPlayer(NetConnection& connection, int slot) {
    const uint32_t bit = 1u << slot;
    if ((connection.requestedSlots_ & bit) != 0) {
        Drop(connection.id_, "it asked for a player slot a second time",
             [&] { return "it asked for player slot " + std::to_string(slot) + " a second time"; });
        return;
    }
    // Marked before the manager runs, so the request counts as made whether or not a player comes
    // of it.
    connection.requestedSlots_ |= bit;
    const int id = connection.id_;
    if (ConnectionManager* m = manager_.get())
        m->OnServerAddPlayer(connection, slot);
    else
        world_.log.Warning("Connection " + std::to_string(id) + " asked for player slot " + std::to_string(slot) +
                           " but no connection manager is there to create it.");
}

void NetSession::AddDiscovery(LanDiscovery& discovery) {
    for (const auto& d : discoveries_)
        if (d.get() == &discovery) return;
    discoveries_.emplace_back(&discovery);
}

void NetSession::RemoveDiscovery(LanDiscovery& discovery) {
    // The handle is emptied in place, not erased, so the list keeps its length and a loop over it
    // stays valid. Readers have to expect null entries.
    for (auto& d : discoveries_)
        if (d.get() == &discovery) d.Reset();
}

}  // namespace lf
