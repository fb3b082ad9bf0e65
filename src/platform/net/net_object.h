#pragma once
// The network identity of a spawned object: its instance id (the same on every peer), the
// template it was built from, and who owns it. The layer puts it on the root of every object it
// instantiates for spawning; game code reads it, never sets it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace lf {

class NetBehaviour;
class NetConnection;
class NetSession;

class NetObject final : public Component {
public:
    // 0 until the server spawned it (or while it is not spawned on this peer).
    uint32_t netId() const { return netId_; }
    const std::string& templateName() const { return templateName_; }

    bool isSpawned() const { return netId_ != 0; }
    // Spawned here and this peer runs the server.
    bool isServer() const;
    // Spawned here and this peer runs a client (the host runs both).
    bool isClient() const;
    // This peer's own connection owns it (a client's own lobby button, the host's own hero...).
    bool isOwnedHere() const { return isSpawned() && ownedHere_; }
    // It was added as one of this peer's own players (see playerSlot()).
    bool isLocalPlayer() const { return isSpawned() && localPlayer_; }
    int playerSlot() const { return slot_; }

    // Server side: the owning connection, nullptr when the server itself owns the object.
    NetConnection* ownerConnection() const;
    int ownerConnectionId() const { return ownerId_; }
    // Client side: the connection to the server this object came through (the local connection
    // on the host); nullptr when not spawned or not connected.
    NetConnection* connectionToServer() const;

    NetSession* session() const { return session_; }

    void OnDestroyed() override;

private:
    friend class NetSession;
    friend class NetBehaviour;
    NetSession* session_ = nullptr;
    uint32_t netId_ = 0;
    std::string templateName_;
    int ownerId_ = -1;  // server side; -1: owned by the server
    bool ownedHere_ = false;
    bool localPlayer_ = false;
    int slot_ = -1;
    bool dirtyQueued_ = false;
    std::vector<Ref<NetBehaviour>> behaviours_;  // in serialisation order, fixed at spawn
};

}  // namespace lf
