/*
 * Runs the lobby's start button. On the host, each tick drops peers that stall while joining,
 * works out whether the map and all picks allow a start, syncs the answer as ValidOptions and
 * explains any hold in the note. A click checks again, closes the lobby and sends RpcStart, whose
 * handler settles the peer's own pick and emits matchStarted. The member botones is a scratch list
 * that HasJoined reads, so SelectionReady and DropStalledJoins each fill it first and clear it
 * before they return.
 */
#include "net/start_button_script.h"

#include "net/lobby_events.h"
#include "net/player_names.h"
#include "platform/ui/label.h"
#include "shared/player_name.h"
#include "shared/playable_selection.h"
#include "net/character_multiplayer_button.h"
#include "net/overriden_network_discovery.h"
#include <algorithm>

#include "platform/net/connection_manager.h"
#include "platform/net/handshake_guard.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterClientCall<StartButtonScript>(StartButtonScript::kRpcStartId, "RpcStart",
                                                [](StartButtonScript& button, NetReader& reader) {
                                                    // RpcStart has no arguments, so a message with bytes
                                                    // left over is malformed and must not start the
                                                    // match.
                                                    if (!reader.Done()) return false;
                                                    button.RpcStart();
                                                    return true;
                                                });
    table.RegisterScriptName("StartButtonScript", 0);
    return true;
}();
}  // namespace

void StartButtonScript::OnStart() {
    GameObject& self = gameObject();
    if (auto* image = self.GetComponent<Image>()) InitialAlpha = image->color.a;
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        if (GameObject* panel = container->parent()) {
            // The button goes beside the container, not into it: the loops over the container's
            // children look for the players' buttons.
            self.SetParent(panel, false);
            self.transform().localScale = glm::vec3(1.0f);
            if (auto* rect = self.GetComponent<RectTransform>()) rect->anchoredPosition = {kPositionX, kPositionY};
        }
    // Both lists are refilled or searched while the lobby ticks; room for eight up front avoids
    // growing them then.
    botones.reserve(8);
    joining_.reserve(8);
    if (!isServer()) {
        // Only the host starts: a joiner sees "Waiting for the host to start" in its place.
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = false;
        self.SetActive(false);
    }
}

// Finds the one reason that holds the start, in fixed priority: no map chosen, then a locked pick,
// then an unfinished join. With map 0 and a locked hero, for example, the note speaks of the map.
// The result is left in hold_, holdingPlayer_ and holdingOwnPick_ for ShowHold.
bool StartButtonScript::SelectionReady() {
    const int map = world().settings.GetInt(settings_key::kMap);
    hold_ = map == 0 ? Hold::Nothing : Hold::Map;
    holdingPlayer_ = -1;
    holdingOwnPick_ = false;
    botones.clear();
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        for (GameObject* child : container->children())
            if (auto* button = child->GetComponent<CharacterMultiplayerButton>()) botones.push_back(button);
    // The first locked pick in player order is the one the note names.
    for (CharacterMultiplayerButton* button : botones)
        if (hold_ == Hold::Nothing && !IsPlayableSelection(map, button->character)) {
            hold_ = Hold::Pick;
            holdingPlayer_ = button->playerIndex;
            holdingOwnPick_ = button->isOwnedHere();
        }
    // A peer that has just connected has no button yet, or one whose owner's pick is still on
    // its way: its character is not known, so the selection is not complete.
    const auto& connections = NetSession::Of(world()).connections();
    // The counts must agree in addition to the check per connection: three buttons for two
    // connections means one button belongs to nobody connected, and that holds the start too.
    bool complete = botones.size() == connections.size();
    for (const auto& connection : connections)
        if (!HasJoined(connection->connectionId())) complete = false;
    if (hold_ == Hold::Nothing && !complete) hold_ = Hold::Joining;
    // The raw pointers are not kept past the call, since a button may be destroyed before the next
    // one.
    botones.clear();
    return hold_ == Hold::Nothing;
}

// Rewrites the note only when the reason, the player or the name shown has changed. The name is
// compared too, so a player whose name arrives late is still shown correctly. It relies on
// SelectionReady having run just before.
void StartButtonScript::ShowHold() {
    const PlayerNames* names = PlayerNames::Find(world());
    static const std::string kNoName;
    const std::string& name = hold_ == Hold::Pick && names != nullptr ? names->NameOf(holdingPlayer_) : kNoName;
    if (hold_ == shownHold_ && holdingPlayer_ == shownPlayer_ && name == shownName_) return;
    shownHold_ = hold_;
    shownPlayer_ = holdingPlayer_;
    shownName_ = name;
    GameObject* note = lockNote.get();
    auto* label = note != nullptr ? note->GetComponent<Label>() : nullptr;
    if (label == nullptr) return;
    switch (hold_) {
        case Hold::Nothing: label->text.clear(); break;
        case Hold::Map: label->text = UnplayableReason(world().settings.GetInt(settings_key::kMap), 0); break;
        case Hold::Pick:
            // The host's own locked pick is addressed directly; another player is named, or
            // numbered when no name is known.
            label->text = holdingOwnPick_ ? std::string("You picked a locked hero: choose the Mage or the Archer.")
                                          : (name.empty() ? NumberedPlayerName(holdingPlayer_) : name) +
                                                " picked a locked hero.";
            break;
        case Hold::Joining: label->text = "Waiting for a player to finish joining."; break;
    }
}

// Needs botones filled by the caller. A button alone is not enough: it must belong to this
// connection and already hold a pick.
bool StartButtonScript::HasJoined(int connectionId) const {
    for (CharacterMultiplayerButton* button : botones) {
        const NetObject* net = button->netObject();
        if (net != nullptr && net->ownerConnectionId() == connectionId && button->hasPick()) return true;
    }
    return false;
}

// Disconnects a remote peer that has gone longer than kJoinTimeoutMs without a button holding a
// pick. The wait counts from the first tick that saw the peer in that state, which joining_
// remembers.
void StartButtonScript::DropStalledJoins() {
    NetSession& session = NetSession::Of(world());
    const int64_t now = HandshakeGuard::NowMs();
    botones.clear();
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        for (GameObject* child : container->children())
            if (auto* button = child->GetComponent<CharacterMultiplayerButton>()) botones.push_back(button);
    // Entries of peers that left or have picked go first, so a later wait under the same id starts
    // from zero.
    std::erase_if(joining_, [&](const Joining& j) {
        return session.FindConnection(j.connectionId) == nullptr || HasJoined(j.connectionId);
    });
    int stalled = -1;
    for (const auto& connection : session.connections()) {
        const int id = connection->connectionId();
        // The host's own connection is exempt, so the host can never drop itself.
        if (connection->isLocal() || HasJoined(id)) continue;
        auto it = std::find_if(joining_.begin(), joining_.end(), [id](const Joining& j) { return j.connectionId == id; });
        if (it == joining_.end())
            joining_.push_back({id, now});
        else if (now - it->sinceMs > kJoinTimeoutMs)
            stalled = id;
    }
    botones.clear();
    // One at a time: dropping changes the list of connections.
    if (NetConnection* c = stalled >= 0 ? session.FindConnection(stalled) : nullptr)
        session.DisconnectConnection(*c, DisconnectReason::JoinStalled);
}

void StartButtonScript::OnTick() {
    GameObject& self = gameObject();
    if (isServer()) {
        // Stalled peers go before the selection is judged, because SelectionReady counts the
        // connections. ShowHold comes last, as it reads what SelectionReady found.
        DropStalledJoins();
        // The bit 1u is the one SerializeState tests before it writes ValidOptions in an update.
        SetSyncedValue(SelectionReady(), ValidOptions, 1u);
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = ValidOptions;
        ShowHold();
    }
    // Runs on clients as well, where ValidOptions is the value received from the host.
    c = ValidOptions ? readyColor : blockedColor;
    // The opacity stays the one the image had in OnStart, whatever alpha the two colours carry.
    c.a = InitialAlpha;
    if (auto* image = self.GetComponent<Image>()) image->color = c;
}

void StartButtonScript::Clicked() {
    // Checked again: a pick applied at this frame's start is not in the last tick's result.
    if (isServer()) {
        if (!SelectionReady()) return;
        // The lobby closes before the call is sent, so no pick can change between the check above
        // and the start.
        CloseLobby();
    }
    CallRpcStart();
}

void StartButtonScript::CloseLobby() {
    // From here the lobby is the match's: nobody else joins, the game is no longer announced
    // and every player keeps the pick the host holds now.
    if (GameObject* nm = world().Find(object_name::kNetworkManager)) {
        if (auto* manager = nm->GetComponent<ConnectionManager>()) manager->acceptingPlayers = false;
        if (auto* discovery = nm->GetComponentInChildren<OverridenNetworkDiscovery>(true)) discovery->Stop();
    }
    // Here the host locks the button of every player; in RpcStart a peer settles only its own.
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        for (GameObject* child : container->children())
            if (auto* button = child->GetComponent<CharacterMultiplayerButton>()) button->LockPick();
}

void StartButtonScript::RpcStart() {
    // Calls reach a peer after every state update sent before them, so the own button holds
    // the pick the host started with.
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        for (GameObject* child : container->children())
            if (auto* button = child->GetComponent<CharacterMultiplayerButton>(); button != nullptr && button->isOwnedHere())
                button->SettlePick();
    // Emitted after the pick is settled, so listeners that react to the start find the final
    // choice.
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->matchStarted.Emit();
}

// Message layout: the call id, then this object's net id, and nothing more, which is what the
// registered handler checks for.
void StartButtonScript::CallRpcStart() {
    if (!CanSendClientCall("RpcStart")) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcStartId);
    w.WriteNetId(netId());
    SendClientCallMessage(w, 0, "RpcStart");
}

bool StartButtonScript::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteBool(ValidOptions);
        return true;
    }
    // The mask is written even when bit 0 is clear, because the reader takes a mask from each
    // update.
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteBool(ValidOptions);
    return true;
}

// The value is read into a local and applied only once the whole message has proved well formed,
// so a bad one leaves ValidOptions as it was. An update without bit 0 is valid and changes
// nothing.
bool StartButtonScript::DeserializeState(NetReader& reader, bool initialState) {
    bool value = false;
    if (initialState) {
        if (!reader.ReadBool(value) || !reader.Done()) return false;
        ValidOptions = value;
        return true;
    }
    uint32_t mask = 0;
    if (!reader.ReadPackedUInt32(mask)) return false;
    if ((mask & 1u) != 0 && !reader.ReadBool(value)) return false;
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) ValidOptions = value;
    return true;
}

}  // namespace lf
