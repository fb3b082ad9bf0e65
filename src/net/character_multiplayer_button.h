#pragma once
// One lobby button per connected peer, owned by that peer's connection: it shows the owner's
// character portrait, and a click on the own button cycles the character. The character travels
// as a synchronised field; the owner asks the server for a change with CmdSetCharacter.

#include <cstdint>
#include <string>

#include "platform/color.h"
#include "platform/net/net_behaviour.h"

namespace lf {

class CharacterMultiplayerButton : public NetBehaviour {
public:
    static constexpr uint32_t kCmdSetCharacterId = 0xBDB0AFEA;
    static constexpr int kLastCharacter = 3;  // codes 0..3 exist in the lobby

    int character = 0;  // synchronised, dirty bit 0 (mask 1), hook ChangeChar
    // Portraits (sprite names) for codes 0, 1, 2, 3.
    std::string Char1;
    std::string Char2;
    std::string Char3;
    std::string Char4;

    // Attaches to "CharactersButtonsHere"; the own button turns red, sends this peer's stored
    // character and stores this peer's "CurrentPlayer".
    void OnStart() override;
    // Keeps the buttons of "CharactersButtonsHere" in one centred row, in container order.
    void OnLateTick() override;

    // Click: only on the owner, cycles "Character" 0, 1, 2, 3, 0 and asks the server.
    void Pressed();
    // Server command body: a code outside 0..3 is refused with a log line.
    void CmdSetCharacter(int charac);
    // Change hook: shows the portrait of `character` on the first child.
    void ChangeChar(int character);

    // The synchronised-field setter of `character` (server side).
    void SetNetworkcharacter(int value);
    // Routes CmdSetCharacter: refused without a client, run here on the host, else sent.
    void CallCmdSetCharacter(int charac);

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    static constexpr float kRowSpacing = 170.0f;  // canvas units between button centres

private:
    Color c{1.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace lf
