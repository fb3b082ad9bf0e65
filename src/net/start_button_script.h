#pragma once
// The lobby's start button, spawned by the host: enabled on the host only while the lobby's
// selection is playable (map 0, nobody on the Warrior or the fourth slot), white when it is and
// red when it is not on every peer; a click starts loading on every peer through RpcStart.

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/net/net_behaviour.h"

namespace lf {

class CharacterMultiplayerButton;

class StartButtonScript : public NetBehaviour {
public:
    static constexpr uint32_t kRpcStartId = 0xF6CC1B4D;
    static constexpr float kPositionX = 272.5f;
    static constexpr float kPositionY = -449.0f;

    bool ValidOptions = false;  // synchronised, dirty bit 0, no hook

    // Remembers the image's alpha, attaches to the lobby panel, clients make it non-interactable.
    void OnStart() override;
    // Server: recomputes ValidOptions and the button's interactability. Every peer: the tint.
    void OnTick() override;

    void Clicked();
    // Client call body: the menu of "Controller" starts loading.
    void RpcStart();
    void CallRpcStart();

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

private:
    std::vector<CharacterMultiplayerButton*> botones;  // valid during one check only
    float InitialAlpha = 1.0f;
    Color c{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace lf
