/*
 * Carries a lobby player's character, number and name between the peers and draws them on that
 * player's button. The owner's wish is kept in the settings and goes out through the CallCmd
 * methods, which run the command body at once on the host or send it as a message. The command
 * body checks the value and sets the synchronised field; SerializeState then writes the changed
 * fields and DeserializeState applies them on the clients. There a character update ends in
 * ChangeChar and a name or number update in ShowName.
 */
#include "net/character_multiplayer_button.h"

#include <string>

#include "net/player_names.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "shared/options_keys.h"
#include "shared/playable_selection.h"
#include "shared/player_name.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
bool IsCharacterCode(int code) { return code >= 0 && code <= CharacterMultiplayerButton::kLastCharacter; }
bool IsPlayerIndex(int index) { return index >= 0 && index <= CharacterMultiplayerButton::kMaxPlayerIndex; }

// Type initialisation: the command's handler and this behaviour's script name.
const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<CharacterMultiplayerButton>(
        CharacterMultiplayerButton::kCmdSetCharacterId, "CmdSetCharacter",
        [](CharacterMultiplayerButton& button, NetReader& reader) {
            int charac = 0;
            // Requiring Done refuses a message with bytes left over after its one argument.
            if (!reader.ReadInt(charac) || !reader.Done()) return false;
            if (!IsCharacterCode(charac)) return false;  // dropped and logged by the layer
            button.CmdSetCharacter(charac);
            return true;
        });
    table.RegisterServerCommand<CharacterMultiplayerButton>(
        CharacterMultiplayerButton::kCmdSetPlayerNameId, "CmdSetPlayerName",
        [](CharacterMultiplayerButton& button, NetReader& reader) {
            std::string name;
            if (!reader.ReadString(name, player_name::kMaxBytes, true) || !reader.Done()) return false;
            if (!IsValidPlayerName(name)) return false;  // dropped and logged by the layer
            button.CmdSetPlayerName(name);
            return true;
        });
    table.RegisterScriptName("CharacterMultiplayerButton", 0);
    return true;
}();
}  // namespace

std::string CharacterMultiplayerButton::DisplayName() const {
    return playerName.empty() ? NumberedPlayerName(playerIndex) : playerName;
}

void CharacterMultiplayerButton::OnStart() {
    World& w = world();
    GameObject& self = gameObject();
    if (GameObject* container = w.Find(object_name::kCharactersButtonsHere)) {
        self.SetParent(container, false);
        self.transform().localScale = glm::vec3(1.0f);
        TakeSortedPlace();
    }
    confirmed_ = character;
    PlayerNames::Of(w);
    ShowName();
    // Only the host removes players, and never itself.
    if (GameObject* remove = RemoveButton.get()) remove->SetActive(isServer() && !isOwnedHere());
    if (isOwnedHere()) {
        if (auto* image = self.GetComponent<Image>()) image->color = c;
        CallCmdSetCharacter(w.settings.GetInt(settings_key::kCharacter));
        // The name from the Options panel; a damaged one is the player's number.
        const std::string own = w.settings.GetString(options_key::kPlayerName);
        CallCmdSetPlayerName(IsValidPlayerName(own) ? own : std::string());
        // The host's number, not the place in the row: after a leaver the two can differ.
        w.settings.SetInt(settings_key::kCurrentPlayer, playerIndex);
    } else {
        ChangeChar(character);
        // Another player's button does nothing on a press: keys and the gamepad pass it by.
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->navigable = false;
    }
}

void CharacterMultiplayerButton::TakeSortedPlace() {
    // Before the first sibling with a larger player index: the row reads in player order.
    GameObject& self = gameObject();
    // Needs the button to be attached already, as the parent is used unchecked. With siblings 0, 1
    // and 3 in the row, player 2 passes two of them, stops at 3 and takes place 2. Siblings that
    // are no player buttons are counted as passed.
    GameObject* container = self.parent();
    int place = 0;
    for (GameObject* sibling : container->children()) {
        if (sibling == &self) continue;
        auto* other = sibling->GetComponent<CharacterMultiplayerButton>();
        if (other != nullptr && other->playerIndex > playerIndex) break;
        ++place;
    }
    self.SetSiblingIndex(place);
}

void CharacterMultiplayerButton::ShowName() {
    // The table gets the raw name, which may be empty, while the label gets DisplayName, which
    // puts the numbered name in its place.
    if (PlayerNames* names = PlayerNames::Find(world())) names->Set(playerIndex, playerName);
    GameObject* text = NameText.get();
    auto* label = text != nullptr ? text->GetComponent<Label>() : nullptr;
    if (label == nullptr) return;
    label->text = DisplayName() + (isOwnedHere() ? " (you)" : "");
}

int CharacterMultiplayerButton::SettlePick() {
    Settings& settings = world().settings;
    const int latest = settings.GetInt(settings_key::kCharacter);
    // Suppose the host last applied 1. If the stored pick is 3 and the map does not allow it, the
    // setting goes back to 1 and nothing is sent. If it is 2 and allowed, 2 stays and is sent
    // again, in case the host has not applied it yet.
    const int pick = IsPlayableSelection(settings.GetInt(settings_key::kMap), latest) ? latest : confirmedCharacter();
    settings.SetInt(settings_key::kCharacter, pick);
    if (pick != confirmedCharacter()) CallCmdSetCharacter(pick);
    return pick;
}

// The server reads its own field, which does not depend on ChangeChar; that hook leaves confirmed_
// alone when the button has no children.
int CharacterMultiplayerButton::confirmedCharacter() const { return isServer() ? character : confirmed_; }

void CharacterMultiplayerButton::OnLateTick() {
    GameObject& self = gameObject();
    GameObject* container = self.parent();
    auto* rect = self.GetComponent<RectTransform>();
    if (container == nullptr || rect == nullptr) return;
    const float count = static_cast<float>(container->children().size());
    const float index = static_cast<float>(self.GetSiblingIndex());
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    // Offsets are measured from the container's middle: three buttons stand at -170, 0 and 170,
    // two at -85 and 85. Working this out anew on each late tick closes the gap when a button
    // leaves the row.
    rect->anchoredPosition = {(index - (count - 1.0f) * 0.5f) * kRowSpacing, 0.0f};
}

void CharacterMultiplayerButton::Pressed() {
    if (!isOwnedHere()) return;
    World& w = world();
    w.log.Debug("CLICKED");
    const int current = w.settings.GetInt(settings_key::kCharacter);
    // Counts on from the stored wish, not from the confirmed character, so quick presses advance
    // even before the host has answered. A stored value above 3 also wraps to 0.
    w.settings.SetInt(settings_key::kCharacter, current <= 2 ? current + 1 : 0);
    CallCmdSetCharacter(w.settings.GetInt(settings_key::kCharacter));
}

void CharacterMultiplayerButton::CmdSetCharacter(int charac) {
    // The registered handler has checked this for messages, but on the host CallCmdSetCharacter
    // comes here directly.
    if (!IsCharacterCode(charac)) {
        world().log.Warning("CmdSetCharacter refused: " + std::to_string(charac) + " is no character code (0..3).");
        return;
    }
    if (pickLocked_ && !IsPlayableSelection(world().settings.GetInt(settings_key::kMap), charac)) {
        world().log.Warning("CmdSetCharacter refused: the match is starting and " + DisplayName() +
                            " keeps a character the lobby allows.");
        return;
    }
    SetNetworkcharacter(charac);
    // Set even when the pick equals the default 0, so that hasPick can tell a chosen 0 from a
    // button whose owner has not been heard yet.
    hasPick_ = true;
}

void CharacterMultiplayerButton::ChangeChar(int code) {
    const std::string* pictures[] = {&Char1, &Char2, &Char3, &Char4};
    // The code indexes the four pictures below, so this test must come first. An update with a
    // code outside 0..3 ends here, and both the portrait and confirmed_ keep their last values.
    if (!IsCharacterCode(code)) return;
    const auto& children = gameObject().children();
    if (children.empty()) return;
    confirmed_ = code;
    if (auto* image = children.front()->GetComponent<Image>()) image->sprite = *pictures[code];
}

void CharacterMultiplayerButton::SetNetworkplayerIndex(int value) {
    // The 2u is the number's bit in the mask that SerializeState writes and DeserializeState
    // reads; the three must agree. A number outside 0..7 is ignored.
    if (IsPlayerIndex(value)) SetSyncedValue(value, playerIndex, 2u);
}

void CharacterMultiplayerButton::CmdSetPlayerName(const std::string& name) {
    if (!IsValidPlayerName(name)) {
        world().log.Warning("CmdSetPlayerName refused: not a player name (plain text of at most " +
                            std::to_string(player_name::kMaxCharacters) + " characters).");
        return;
    }
    SetNetworkplayerName(name);
}

void CharacterMultiplayerButton::SetNetworkplayerName(const std::string& value) {
    if (value == playerName) return;
    // No hook is passed for the name, unlike the character, so the label has to be redrawn by the
    // call that follows.
    SetSyncedValue(value, playerName, 4u);
    ShowName();  // the host's own screen; clients when the update arrives
}

void CharacterMultiplayerButton::CallCmdSetPlayerName(const std::string& name) {
    switch (RouteServerCommand("CmdSetPlayerName")) {
        case CallRoute::Refused: return;
        case CallRoute::RunHere: CmdSetPlayerName(name); return;
        case CallRoute::Send: break;
    }
    // The order is fixed: message type, command id, this object's net id, then the argument. The
    // handler registered above reads just the argument and expects nothing after it.
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdSetPlayerNameId);
    w.WriteNetId(netId());
    w.WriteString(name);
    SendServerCommandMessage(w, 0, "CmdSetPlayerName");
}

void CharacterMultiplayerButton::RemovePlayer() {
    if (!isServer() || isOwnedHere()) return;
    const NetObject* net = netObject();
    NetSession& session = NetSession::Of(world());
    // The host knows the player by connection, so the button's owner id is looked up in the
    // session. An owner that is no longer connected, or that is the host's local connection,
    // leaves everything as it is.
    NetConnection* owner = net != nullptr ? session.FindConnection(net->ownerConnectionId()) : nullptr;
    if (owner == nullptr || owner->isLocal()) return;
    world().log.Info("The host removed " + DisplayName() + " from the game.");
    session.DisconnectConnection(*owner, DisconnectReason::RemovedByHost);
}

void CharacterMultiplayerButton::SetNetworkcharacter(int value) {
    // Passes the same ChangeChar that DeserializeState calls for bit 1, so a new character reaches
    // the portrait the same way on either side.
    SetSyncedField(value, character, 1u, [this](int v) { ChangeChar(v); });
}

void CharacterMultiplayerButton::CallCmdSetCharacter(int charac) {
    switch (RouteServerCommand("CmdSetCharacter")) {
        case CallRoute::Refused: return;
        case CallRoute::RunHere: CmdSetCharacter(charac); return;
        case CallRoute::Send: break;
    }
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdSetCharacterId);
    w.WriteNetId(netId());
    w.WriteInt(charac);
    SendServerCommandMessage(w, 0, "CmdSetCharacter");
}

bool CharacterMultiplayerButton::SerializeState(NetWriter& writer, bool initialState) {
    // A full state has no mask: all three fields are written, in the order DeserializeState reads
    // them.
    if (initialState) {
        writer.WriteInt(character);
        writer.WriteInt(playerIndex);
        writer.WriteString(playerName);
        return true;
    }
    // Bits outside the three fields are dropped, because the reader refuses a mask above 7. If
    // character and name changed, the mask is 1 + 4 = 5, followed by the int and then the string.
    // A mask of 0 is still written, and the false result reports that nothing changed.
    const uint32_t mask = dirtyBits() & 7u;
    writer.WritePackedUInt32(mask);
    if ((mask & 1u) != 0) writer.WriteInt(character);
    if ((mask & 2u) != 0) writer.WriteInt(playerIndex);
    if ((mask & 4u) != 0) writer.WriteString(playerName);
    return mask != 0;
}

bool CharacterMultiplayerButton::DeserializeState(NetReader& reader, bool initialState) {
    int value = 0;
    int index = 0;
    std::string name;
    // A name is checked as the host checks it: a peer shows no name the host would refuse.
    const auto readName = [&] {
        return reader.ReadString(name, player_name::kMaxBytes, true) && IsValidPlayerName(name);
    };
    if (initialState) {
        if (!reader.ReadInt(value) || !reader.ReadInt(index) || !readName() || !reader.Done() || !IsPlayerIndex(index))
            return false;
        // A full state just fills the fields; OnStart draws the label from them, and the portrait
        // on other players' buttons.
        character = value;
        confirmed_ = value;
        playerIndex = index;
        playerName = name;
        return true;
    }
    uint32_t mask = 0;
    if (!reader.ReadPackedUInt32(mask) || mask > 7u) return false;
    if ((mask & 1u) != 0 && !reader.ReadInt(value)) return false;
    if ((mask & 2u) != 0 && (!reader.ReadInt(index) || !IsPlayerIndex(index))) return false;
    if ((mask & 4u) != 0 && !readName()) return false;
    // Nothing has been applied up to this point, so a message that fails at its name or has bytes
    // left over leaves the character and number untouched as well.
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) ChangeChar(value);
    if ((mask & 2u) != 0) playerIndex = index;
    if ((mask & 4u) != 0) playerName = name;
    // 6 is the number's bit plus the name's: a player without a name is shown by number, so a
    // change of either can alter the label.
    if ((mask & 6u) != 0) ShowName();
    return true;
}

}  // namespace lf
