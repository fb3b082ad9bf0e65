#pragma once
// The lobby's start button, spawned by the host: enabled on the host only while the lobby's
// selection is playable (map 0, nobody on the Warrior or the fourth slot) and complete (every
// connected peer has its button and the host has applied its pick), in readyColor when it is and
// blockedColor when it is not on every peer; a click closes the lobby to new players and starts
// loading on every peer through RpcStart.

#include <cstdint>
#include <string>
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
    // A connection that has not got its button and first pick this long after it was accepted
    // is dropped, so that no client can hold the start back for ever.
    static constexpr int64_t kJoinTimeoutMs = 5000;

    bool ValidOptions = false;  // synchronised, dirty bit 0, no hook
    // Tints (scene values; the alpha is the image's own at start).
    Color readyColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color blockedColor{1.0f, 0.0f, 0.0f, 1.0f};
    // The label under the button that tells the host what holds the start: the map, whose
    // pick ("Bo picked a locked hero"), or a player still joining.
    Ref<GameObject> lockNote;

    // Remembers the image's alpha, attaches to the lobby panel, clients make it non-interactable.
    void OnStart() override;
    // Server: recomputes ValidOptions and the button's interactability. Every peer: the tint.
    void OnTick() override;

    // On the host: refused unless the selection is playable and complete right now.
    void Clicked();
    // Client call body: this peer keeps the character the host applied last for it, then the
    // menu of "Controller" starts loading.
    void RpcStart();
    void CallRpcStart();

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    // What holds the start, as the host's last check found it.
    enum class Hold { Nothing, Map, Pick, Joining };
    Hold hold() const { return hold_; }
    int holdingPlayer() const { return holdingPlayer_; }  // the player index of a Pick hold

private:
    // Server side: the lobby's selection as the host holds it is playable and every connected
    // peer's button exists with its pick applied. Notes what holds it (hold_, holdingPlayer_).
    bool SelectionReady();
    void ShowHold();
    bool HasJoined(int connectionId) const;  // its button exists and has its first pick
    void DropStalledJoins();
    void CloseLobby();
    std::vector<CharacterMultiplayerButton*> botones;  // valid during one check only
    struct Joining {
        int connectionId = 0;
        int64_t sinceMs = 0;  // steady time when it was first seen without a pick
    };
    std::vector<Joining> joining_;
    Hold hold_ = Hold::Nothing;
    int holdingPlayer_ = -1;
    bool holdingOwnPick_ = false;  // the host's own pick holds it
    Hold shownHold_ = Hold::Nothing;
    int shownPlayer_ = -1;
    std::string shownName_;  // the name in the note, compared so the note is rebuilt on a change only
    float InitialAlpha = 1.0f;
    Color c{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace lf
