#pragma once
// One lobby button per connected peer, owned by that peer's connection: it shows the owner's
// character portrait and player name, and a click on the own button cycles the character. The
// character, the owner's player index and its name travel as synchronised fields; the owner asks
// the server for a change with CmdSetCharacter and tells its name with CmdSetPlayerName. The
// buttons stand in player-index order. On the host each other player's button has a Remove
// control that drops that player from the game.

#include <cstdint>
#include <string>

#include "platform/color.h"
#include "platform/net/net_behaviour.h"

namespace lf {

class CharacterMultiplayerButton : public NetBehaviour {
public:
    static constexpr uint32_t kCmdSetCharacterId = 0xBDB0AFEA;
    static constexpr uint32_t kCmdSetPlayerNameId = 0x5E1A7C93;
    static constexpr int kLastCharacter = 3;  // codes 0..3 exist in the lobby

    int character = 0;  // synchronised, dirty bit 0 (mask 1), hook ChangeChar
    // The owner's player index, given by the host before the button is spawned; synchronised,
    // dirty bit 1 (mask 2), no hook. Its owner stores it as "CurrentPlayer".
    int playerIndex = 0;
    // The owner's chosen name (shared/player_name.h; empty: its number); synchronised, dirty
    // bit 2 (mask 4), no hook.
    std::string playerName;
    // Portraits (sprite names) for codes 0, 1, 2, 3.
    std::string Char1;
    std::string Char2;
    std::string Char3;
    std::string Char4;
    Ref<GameObject> NameText;  // the label with the player's name, and " (you)" on the own button
    Ref<GameObject> RemoveButton;  // the host's control that removes this (other) player

    // Attaches to "CharactersButtonsHere" in player-index order; the own button turns red, sends
    // this peer's stored character and stores this peer's "CurrentPlayer" = playerIndex.
    void OnStart() override;
    // Keeps the buttons of "CharactersButtonsHere" in one centred row, in container order.
    void OnLateTick() override;

    // Server side: the owner's first pick has been applied (a new button holds only the
    // default until then), so the lobby's selection includes this player.
    bool hasPick() const { return hasPick_; }
    // Server side: once the match is starting only picks the lobby allows are applied (they
    // were made before the player saw the start); others are refused.
    void LockPick() { pickLocked_ = true; }
    // On the owner when the match starts: the pick it plays. Its last pick when the lobby allows
    // it (one still on its way to the host counts), else the host's last applied one, which the
    // host's start checked. When the two differ the host is told, so both hold the same.
    int SettlePick();
    // The character the server applied last, as this peer knows it (on a client the field keeps
    // its full-state value and later values go to ChangeChar).
    int confirmedCharacter() const;
    // The name shown for this button's player: its own, or "Player N".
    std::string DisplayName() const;

    // Click: only on the owner, cycles "Character" 0, 1, 2, 3, 0 and asks the server.
    void Pressed();
    // Server command body: a code outside 0..3 is refused with a log line.
    void CmdSetCharacter(int charac);
    // Change hook: shows the portrait of `character` on the first child.
    void ChangeChar(int character);
    void SetNetworkplayerIndex(int value);
    // Server command body: a name that is not a valid player name is refused with a log line.
    void CmdSetPlayerName(const std::string& name);
    void CallCmdSetPlayerName(const std::string& name);
    // The host's Remove control: the button's owner leaves the game, told why; not the host's own.
    void RemovePlayer();

    // The synchronised-field setter of `character` (server side).
    void SetNetworkcharacter(int value);
    // Routes CmdSetCharacter: refused without a client, run here on the host, else sent.
    void CallCmdSetCharacter(int charac);

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    static constexpr float kRowSpacing = 170.0f;  // canvas units between button centres

    static constexpr int kMaxPlayerIndex = 7;  // more than any lobby holds; larger is malformed

private:
    void ShowName();
    void SetNetworkplayerName(const std::string& value);
    void TakeSortedPlace();
    Color c{1.0f, 0.0f, 0.0f, 1.0f};
    int confirmed_ = 0;
    bool hasPick_ = false;
    bool pickLocked_ = false;
};

}  // namespace lf
