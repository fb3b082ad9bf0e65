#pragma once
// A networked behaviour: a behaviour whose object is spawned through the NetSession. It may have
// synchronised fields (serialised as full state and as dirty-bit updates), server commands (sent
// by the owner's client, run on the server) and client calls (sent by the server, run on every
// client, the host's own local client included).
//
// Synchronised field, written by the server:
//     void SetNetworkcharacter(int value) {
//         SetSyncedField(value, character, 1u, [this](int v) { ChangeChar(v); });
//     }
// Serialisation: override SerializeState / DeserializeState; full state writes the values only,
// an update writes the dirty mask (packed unsigned 32-bit) and then the dirty values.
//
// Server command, the message written field by field (layout fixed by the game):
//     switch (RouteServerCommand("CmdSetCharacter")) {
//         case CallRoute::Refused: return;                 // logged: called on a pure server
//         case CallRoute::RunHere: CmdSetCharacter(c); return;  // this peer is the server
//         case CallRoute::Send: break;
//     }
//     NetWriter& w = messageWriter();
//     w.StartMessage(uint16_t(NetMessageType::ServerCommand));
//     w.WritePackedUInt32(kCmdSetCharacterId);
//     w.WriteNetId(netId());
//     w.WriteInt(c);
//     SendServerCommandMessage(w, 0, "CmdSetCharacter");
// Client calls alike, with CanSendClientCall and SendClientCallMessage. Handlers are registered
// in NetCallTable at type initialisation.

#include <cstdint>
#include <string_view>

#include "platform/component.h"
#include "platform/net/net_buffer.h"
#include "platform/net/net_message.h"
#include "platform/object.h"

namespace lf {

class NetObject;
class NetSession;

class NetBehaviour : public Behaviour {
public:
    // Writes this behaviour's state: everything (initialState: spawning, late joiners) or what
    // changed since the last update. Returns whether something was written.
    virtual bool SerializeState(NetWriter& /*writer*/, bool /*initialState*/) { return false; }
    // Reads what SerializeState wrote. Read every value first, check reader.Done(), and only then
    // assign fields or run hooks: a malformed part (false) must change nothing. The layer logs
    // and drops it. The reader covers exactly this behaviour's part of the message.
    virtual bool DeserializeState(NetReader& /*reader*/, bool /*initialState*/) { return true; }

    NetObject* netObject() const;
    uint32_t netId() const;
    bool isServer() const;
    bool isClient() const;
    bool isOwnedHere() const;
    bool isLocalPlayer() const;
    // This peer is the host: the server and its own local client are both active.
    bool isLocalClientActive() const;

    // --- synchronised fields
    uint32_t dirtyBits() const { return dirtyBits_; }
    void SetDirtyBit(uint32_t mask);
    void ClearDirtyBits() { dirtyBits_ = 0; }
    // Stores `value` and marks `bit` dirty only when it differs from the stored value.
    template <class T>
    void SetSyncedValue(const T& value, T& field, uint32_t bit) {
        if (field == value) return;
        field = value;
        SetDirtyBit(bit);
    }
    // The setter every synchronised field with a change hook uses: on the host the hook runs at
    // once for its own screen (guarded against re-entry), then the value is stored and marked.
    template <class T, class Hook>
    void SetSyncedField(const T& value, T& field, uint32_t bit, Hook&& hook) {
        if (isLocalClientActive() && !syncHookGuard(bit)) {
            SetSyncHookGuard(bit, true);
            hook(value);
            SetSyncHookGuard(bit, false);
        }
        SetSyncedValue(value, field, bit);
    }
    bool syncHookGuard(uint32_t bit) const { return (hookGuards_ & bit) != 0; }
    void SetSyncHookGuard(uint32_t bit, bool on) { hookGuards_ = on ? (hookGuards_ | bit) : (hookGuards_ & ~bit); }

    // --- server commands and client calls
    enum class CallRoute { Refused, RunHere, Send };
    // Logs "Command function <name> called on server." and refuses when no client runs here.
    CallRoute RouteServerCommand(std::string_view name);
    // Logs "RPC Function <name> called on client." and returns false when no server runs here.
    bool CanSendClientCall(std::string_view name);
    // A writer for one outgoing message (reused; valid until the next message is written).
    NetWriter& messageWriter();
    // Finish (fill the length) and send on `channel`: net_limits::kChannel (reliable, ordered) or,
    // for commands, net_limits::kStateChannel (unreliable, sequenced). `name` is for the log.
    bool SendServerCommandMessage(NetWriter& message, int channel, std::string_view name);
    bool SendClientCallMessage(NetWriter& message, int channel, std::string_view name);
    // A client call to every remote client except the connection `exceptConnectionId` (-1: none),
    // on either channel; the host's own client does not get it (the server ran it already).
    bool SendClientCallToRemotesMessage(NetWriter& message, int channel, std::string_view name,
                                        int exceptConnectionId);
    // A client call to the one remote client `connectionId` (NetSession::SendClientCallToConnection).
    bool SendClientCallToConnectionMessage(NetWriter& message, int channel, std::string_view name, int connectionId);

private:
    NetSession* session() const;
    mutable Ref<NetObject> netObject_;
    uint32_t dirtyBits_ = 0;
    uint32_t hookGuards_ = 0;
};

}  // namespace lf
