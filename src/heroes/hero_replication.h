#pragma once
// The networked half of a hero in a LAN match. Every phone simulates its own rounds and zombies;
// what makes the match shared is that each hero's owning phone tells the others what its hero
// does:
//  - about 20 times a second, on the unreliable sequenced state channel, a sample of the hero:
//    position, facing, velocity, animation state, health and whether it shows its hit flash;
//  - each ability use, reliably: the ability index, the facing and the attack values of that
//    moment, so the others fire the same attack from their own pools with the owner's player
//    index as its dealer;
//  - its death, reliably, so the server destroys the hero on every phone.
// A client's messages go to the server, which checks that the sender owns the hero, applies them
// to its own copy and relays them to the other clients. On every phone but the owner's the hero
// is a puppet: this behaviour replays the samples about 100 ms behind the newest one,
// interpolated, so it moves smoothly even when samples are lost.
//
// Nothing here runs for a hero that is not spawned (single player).

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "heroes/ability_stats.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/playback_clock.h"
#include "platform/object.h"
#include "zombies/world_health_bar.h"

namespace lf {

class Movement;

class HeroReplication : public NetBehaviour {
public:
    static constexpr float kSendInterval = 0.05f;        // s of the owner's game time
    static constexpr float kInterpolationDelay = 0.1f;   // s behind the newest sample
    static constexpr float kMapMargin = 2.0f;            // m a position may lie outside the map
    static constexpr size_t kMaxStateName = 32;          // bytes of an animation state name

    // One sample of the owner's hero. `time` is the owner's game time.
    struct State {
        uint32_t sequence = 0;
        float time = 0.0f;
        int character = 0;
        glm::vec2 position{0.0f};  // (X, Z)
        float yaw = 0.0f;          // degrees
        glm::vec2 velocity{0.0f};  // (X, Z), m/s
        float health = 0.0f;
        int maxHealth = 0;
        bool hitFlash = false;  // drawn half transparent after a hit
    };

    // An ability use as the owner's phone saw it: the class, the first-spell choice (1 fire
    // spell, 2 poison cloud), the facing and the stats of that moment, which the teammates'
    // copies fire the same attack with.
    struct AbilityCast {
        int character = 0;
        int active2 = 0;  // the first spell picked: 1 or 2
        float yaw = 0.0f;
        AbilityStats stats;
        int active3 = 0;  // the second spell picked: 3 or 4
    };

    // --- the owner's side (Movement calls these on its own hero)
    void OwnAbilityUsed(int ability);
    void OwnHeroDied();

    // --- receiving. Each checks what it gets and drops it with a log line naming why; `from` is
    // who sent it, for that line. True when it was applied.
    bool ReceiveState(const State& state, const std::string& animationState, const char* from);
    bool ReceiveAbility(int ability, const AbilityCast& cast, const char* from);

    // --- what a puppet shows (diagnostics and tests)
    bool isPuppet() const;
    bool hasSamples() const { return count_ > 0; }
    // The owner's game time the puppet shows now (its newest sample's time minus the delay).
    float renderTime() const { return renderTime_; }
    uint32_t statesApplied() const { return statesApplied_; }
    uint32_t abilitiesReplayed() const { return abilitiesReplayed_; }

    // A teammate's health bar over its puppet (the zombies' bar template on "mapCanvas", in the
    // teammates' colour); its fill is the owner's health.
    std::string healthBarTemplate = "Hpbar";
    GameObject* healthBar() const { return bar_.object(); }

    void OnStart() override;
    void OnTick() override;
    void OnDestroyed() override;

    // Wire forms (shared by the command, the relay and the tests' hostile messages).
    static void WriteState(NetWriter& w, const State& s, const std::string& animationState);
    static bool ReadState(NetReader& r, State& s, std::string& animationState);
    static void WriteAbility(NetWriter& w, int ability, const AbilityCast& c);
    static bool ReadAbility(NetReader& r, int& ability, AbilityCast& c);

    // Identifiers of the hero's messages.
    static constexpr uint32_t kCmdHeroStateId = 0x6A1E53C1;
    static constexpr uint32_t kRpcHeroStateId = 0x2B97D40E;
    static constexpr uint32_t kCmdHeroAbilityId = 0x9C3F1A72;
    static constexpr uint32_t kRpcHeroAbilityId = 0x57D02E9B;
    static constexpr uint32_t kCmdHeroDiedId = 0xE4816B35;

    // Server side: a client's messages, already checked by the layer for ownership.
    bool CmdHeroState(NetReader& args, int fromConnection);
    bool CmdHeroAbility(NetReader& args, int fromConnection);
    bool CmdHeroDied(NetReader& args);
    bool RpcHeroState(NetReader& args);
    bool RpcHeroAbility(NetReader& args);

private:
    Movement* hero() const;
    bool CheckState(const State& s, const char* from);
    void SendState();
    void SendAbility(int ability, const AbilityCast& c);
    // The host's own hero calls every client; a client's hero commands the server, which relays.
    template <class WriteArgs>
    void SendToOthers(uint32_t rpcId, const char* rpcName, uint32_t cmdId, const char* cmdName, int channel,
                      WriteArgs&& writeArgs);
    void RelayState(int exceptConnection);
    void ShowInterpolated();
    void ApplyAnimation(const std::string& state);
    void ShowHealthBar(glm::vec2 at, const State& s);
    int OwnerConnectionOnServer() const;

    static constexpr size_t kRing = 16;
    std::array<State, kRing> samples_{};
    size_t newest_ = 0;  // index of the newest sample
    size_t count_ = 0;
    uint32_t lastSequence_ = 0;
    float renderTime_ = 0.0f;
    float nextSend_ = 0.0f;
    uint32_t sequence_ = 0;
    std::string animationState_;  // the newest sample's, applied when it changes
    std::string shownAnimation_;
    std::string scratchName_;
    State scratch_{};
    AbilityCast scratchCast_{};
    uint32_t statesApplied_ = 0;
    PlaybackClock clock_{kInterpolationDelay};  // the owner's time the puppet shows
    WorldHealthBar bar_;
    bool barTried_ = false;
    uint32_t abilitiesReplayed_ = 0;
};

}  // namespace lf
