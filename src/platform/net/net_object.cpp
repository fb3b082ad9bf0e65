/*
 * Answers what a networked object is on this peer and carries the calls of its behaviours to the
 * session. A behaviour finds its object among its parents, and through that the session; role
 * queries, dirty marks and outgoing calls are passed on from there. A remote call is first routed
 * or permitted, then written, then sent, and the send methods refuse an object whose instance id
 * is 0.
 */
#include "platform/net/net_object.h"

#include "platform/net/net_behaviour.h"
#include "platform/net/net_session.h"
#include "platform/world.h"

namespace lf {

bool NetObject::isServer() const { return isSpawned() && session_ != nullptr && session_->serverActive(); }

bool NetObject::isClient() const { return isSpawned() && session_ != nullptr && session_->clientActive(); }

// An owner id below 0 means the server owns the object; the lookup also gives nullptr once the
// owner has left.
NetConnection* NetObject::ownerConnection() const {
    if (!isServer() || ownerId_ < 0) return nullptr;
    return session_->FindConnection(ownerId_);
}

NetConnection* NetObject::connectionToServer() const {
    if (!isClient()) return nullptr;
    return session_->connectionToServer();
}

void NetObject::OnDestroyed() {
    if (session_ != nullptr) session_->ObjectDestroyed(*this);
}

// --- NetBehaviour

NetObject* NetBehaviour::netObject() const {
    // The found object is kept, so later calls skip the walk up the parents; a miss is not
    // remembered and is searched for again on the next call.
    if (NetObject* n = netObject_.get()) return n;
    NetObject* n = gameObject().GetComponentInParent<NetObject>();
    netObject_ = n;
    return n;
}

// Falls back to the world's session, which Of creates if there is none, so the result is never
// null and callers use it untested.
NetSession* NetBehaviour::session() const {
    NetObject* n = netObject();
    if (n != nullptr && n->session() != nullptr) return n->session();
    return &NetSession::Of(world());
}

uint32_t NetBehaviour::netId() const {
    NetObject* n = netObject();
    return n != nullptr ? n->netId() : 0;
}

bool NetBehaviour::isServer() const {
    NetObject* n = netObject();
    return n != nullptr && n->isServer();
}

bool NetBehaviour::isClient() const {
    NetObject* n = netObject();
    return n != nullptr && n->isClient();
}

bool NetBehaviour::isOwnedHere() const {
    NetObject* n = netObject();
    return n != nullptr && n->isOwnedHere();
}

bool NetBehaviour::isLocalPlayer() const {
    NetObject* n = netObject();
    return n != nullptr && n->isLocalPlayer();
}

bool NetBehaviour::isLocalClientActive() const { return session()->isHost(); }

// The bits stay set until SendDirtyUpdates clears them; QueueDirty ignores the object on a peer
// without a server or before it is spawned.
void NetBehaviour::SetDirtyBit(uint32_t mask) {
    dirtyBits_ |= mask;
    if (NetObject* n = netObject())
        if (n->session() != nullptr) n->session()->QueueDirty(*n);
}

// The client is tested first, so a server without a client of its own is refused; a host runs the
// command directly and a plain client sends it.
NetBehaviour::CallRoute NetBehaviour::RouteServerCommand(std::string_view name) {
    NetSession* s = session();
    if (!s->clientActive()) {
        world().log.Error("Command function " + std::string(name) + " called on server.");
        return CallRoute::Refused;
    }
    if (s->serverActive()) return CallRoute::RunHere;
    return CallRoute::Send;
}

bool NetBehaviour::CanSendClientCall(std::string_view name) {
    NetSession* s = session();
    if (!s->serverActive()) {
        world().log.Error("RPC Function " + std::string(name) + " called on client.");
        return false;
    }
    return true;
}

NetWriter& NetBehaviour::messageWriter() { return session()->messageWriter(); }

bool NetBehaviour::SendServerCommandMessage(NetWriter& message, int channel, std::string_view name) {
    NetSession* s = session();
    if (netId() == 0) {
        world().log.Error(std::string(name) + " was not sent: the object is not spawned.");
        return false;
    }
    return s->SendServerCommand(message, channel, name);
}

bool NetBehaviour::SendClientCallMessage(NetWriter& message, int channel, std::string_view name) {
    NetSession* s = session();
    if (netId() == 0) {
        world().log.Error(std::string(name) + " was not sent: the object is not spawned.");
        return false;
    }
    return s->SendClientCall(message, channel, name);
}

bool NetBehaviour::SendClientCallToRemotesMessage(NetWriter& message, int channel, std::string_view name,
                                                  int exceptConnectionId) {
    if (netId() == 0) {
        world().log.Error(std::string(name) + " was not sent: the object is not spawned.");
        return false;
    }
    return session()->SendClientCallToRemotes(message, channel, name, exceptConnectionId);
}

bool NetBehaviour::SendClientCallToConnectionMessage(NetWriter& message, int channel, std::string_view name,
                                                     int connectionId) {
    if (netId() == 0) {
        world().log.Error(std::string(name) + " was not sent: the object is not spawned.");
        return false;
    }
    return session()->SendClientCallToConnection(message, channel, name, connectionId);
}

}  // namespace lf
