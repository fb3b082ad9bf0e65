#pragma once
// The networked half of a hero in a LAN match. The host runs the world (zombies, rounds, every
// hit); each hero is still moved by its owner's phone, and its health and death stay there:
//  - about 20 times a second, on the unreliable sequenced state channel, the owner sends a sample
//    of the hero: position, facing, velocity, animation state, health and its hit flash;
//  - each ability use goes to the host as an intent, reliably: the ability index, the facing, and
//    where and when (the owner's game time) the hero stood. The owner shows its own cast at once
//    (on a client it hurts nothing). The host checks the intent against its copy of the hero and
//    fires the real attack itself, from the cast position, with values it computes from its copy
//    of the player's class, level and picks; it shows the cast to the other clients with those
//    values (visual only there). Attack values never come from a client;
//  - each skill pick (with the hero's class) goes to the host, which applies the same skill table to its copy of the hero
//    once it checked the pick is allowed at that hero's level and picks (hero_progression.h);
//  - the host's zombies strike every hero: a strike on a teammate's copy on the host goes to that
//    hero's owner alone, whose hero takes it by its own rules (invulnerability, death);
//  - each kill the host credits to a teammate goes to that teammate's phone, whose hero gains
//    the point there (level-ups and picks stay on that phone); the host's copy gains it too;
//  - its death, reliably, so the server destroys the hero on every phone.
// A client's messages go to the server, which checks that the sender owns the hero. On every phone
// but the owner's the hero is a puppet: this behaviour replays the samples a little behind the
// owner, interpolated; how far behind follows how regularly they arrive (SampleArrivals). When a
// sample is late the puppet goes on along the last velocity for a moment, and eases back onto the
// samples when they come. A teammate with no sample for a second shows "Connection lost".
//
// Nothing here runs for a hero that is not spawned (single player).

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "heroes/ability_stats.h"
#include "heroes/cast_check.h"
#include "heroes/connection_sign.h"
#include "heroes/sample_arrivals.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/playback_clock.h"
#include "platform/object.h"
#include "platform/signal.h"
#include "zombies/world_health_bar.h"

namespace lf {

class Movement;
struct AnimationSet;

class HeroReplication : public NetBehaviour {
public:
    static constexpr float kSendInterval = 0.05f;        // s of the owner's game time
    // The puppet's delay behind its owner: measured, between one send interval and this.
    static constexpr float kMaxDelay = 0.25f;
    static constexpr float kMaxExtrapolation = 0.25f;    // s a late puppet goes on by its velocity
    static constexpr float kEaseSeconds = 0.1f;          // time constant of easing back onto the samples
    static constexpr float kEaseMostDistance = 2.0f;     // m: further off, the puppet jumps
    static constexpr float kOnSamplesDistance = 0.01f;   // m: eased back onto the samples
    static constexpr float kSilentSeconds = 1.0f;        // with no sample this long: "Connection lost"
    static constexpr float kMapMargin = 2.0f;            // m a position may lie outside the map
    // Animation states travel as 1 + their index in the class's animation set (0: none): both
    // phones install the same set for a class, so the index names the same state on each.
    static constexpr uint32_t kMaxAnimationId = 255;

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
        uint32_t animation = 0;  // the animation state: 1 + its index in the class's set, 0 none
    };

    // An ability use as the owner made it: the ability index (0 basic, 1 first spell, 2 second
    // spell), the facing, and where the hero stood (X, Z) at the owner's game time `time`.
    struct CastIntent {
        int ability = 0;
        float yaw = 0.0f;  // degrees
        glm::vec2 position{0.0f};
        float time = 0.0f;
    };
    // The values the host fired a use with, which the other clients' copies show it with: the
    // class, the spell choices (1 fire spell or volley, 2 poison cloud or power shot; 3 or 4 for
    // the second spell) and the stats. Written by the host only.
    struct AbilityCast {
        int character = 0;
        int active2 = 0;
        int active3 = 0;
        AbilityStats stats;
    };

    // Largest strike a host may send (far beyond any round's zombie).
    static constexpr float kMaxStrike = 1.0e4f;
    // The host sends at most one strike on a teammate this often: its owner's invulnerability
    // after a hit (a second) decides which ones land.
    static constexpr float kStrikeInterval = 0.1f;

    // --- the owner's side (Movement calls these on its own hero)
    void OwnAbilityUsed(int ability);
    void OwnPickMade(int skill);
    void OwnHeroDied();
    // --- the host's side: a zombie's strike on a teammate's copy here goes to its owner.
    void StrikeOwner(float damage, glm::vec2 direction);

    // --- receiving. Each checks what it gets and drops it, counted, with a log line naming why
    // (at most one full line per sender and reason a second; the rest summed in one line). `from`
    // is who sent it: a connection id on the host, DropLog::kFromServer on a client. True when it
    // was applied.
    bool ReceiveState(const State& state);  // the sender is the hero's owner (or the server)
    // The host: a client's ability use, checked and fired with the host's values.
    bool ReceiveIntent(const CastIntent& intent, int from);
    // Another client: a use the host fired, shown (its attack hurts nothing here).
    bool ReceiveCast(const CastIntent& intent, const AbilityCast& values, int from);
    // The host: a client's skill pick for its hero's copy, with the hero's class (a hero shows
    // none before the match begins, and the first pick comes before that).
    bool ReceivePick(int character, int skill, int from);
    // The owner: a strike of the host's zombie, and a kill the host credited to this hero.
    bool ReceiveStrike(float damage, glm::vec2 direction, int from);
    bool ReceiveExperience(int from);

    // --- what a puppet shows (diagnostics and tests)
    bool isPuppet() const;
    bool hasSamples() const { return count_ > 0; }
    // The owner's game time the puppet shows now (the owner's time minus the delay, estimated
    // from the arrivals; past the newest sample while one is late).
    float renderTime() const { return renderTime_; }
    // Whether the puppet stands where its samples put the hero at the time shown: not going on
    // past them along a velocity, nor easing back onto them after that.
    bool onSamples() const { return onSamples_; }
    // Whether "Connection lost" shows over the puppet, and the sign itself.
    bool connectionLost() const { return sign_.shown(); }
    GameObject* connectionSign() const { return sign_.object(); }
    uint32_t statesApplied() const { return statesApplied_; }
    uint32_t abilitiesReplayed() const { return abilitiesReplayed_; }
    uint32_t picksApplied() const { return picksApplied_; }
    uint32_t strikesTaken() const { return strikesTaken_; }

    // A teammate's health bar over its puppet (the zombies' bar template on "mapCanvas", in the
    // teammates' colour); its fill is the owner's health.
    std::string healthBarTemplate = "Hpbar";
    GameObject* healthBar() const { return bar_.object(); }

    void OnStart() override;
    void OnTick() override;
    void OnDestroyed() override;

    // Wire forms (shared by the command, the relay and the tests' hostile messages).
    static void WriteState(NetWriter& w, const State& s);
    static bool ReadState(NetReader& r, State& s);
    static void WriteIntent(NetWriter& w, const CastIntent& c);
    static bool ReadIntent(NetReader& r, CastIntent& c);
    static void WriteCastValues(NetWriter& w, const AbilityCast& c);
    static bool ReadCastValues(NetReader& r, AbilityCast& c);
    static void WritePick(NetWriter& w, int character, int skill);
    static bool ReadPick(NetReader& r, int& character, int& skill);
    static void WriteStrike(NetWriter& w, float damage, glm::vec2 direction);
    static bool ReadStrike(NetReader& r, float& damage, glm::vec2& direction);

    // Identifiers of the hero's messages.
    static constexpr uint32_t kCmdHeroStateId = 0x6A1E53C1;
    static constexpr uint32_t kRpcHeroStateId = 0x2B97D40E;
    static constexpr uint32_t kCmdHeroAbilityId = 0x9C3F1A72;
    static constexpr uint32_t kRpcHeroAbilityId = 0x57D02E9B;
    static constexpr uint32_t kCmdHeroDiedId = 0xE4816B35;
    static constexpr uint32_t kCmdHeroPickId = 0x3D5A8E17;
    static constexpr uint32_t kRpcHeroStrikeId = 0xB2C64F09;
    static constexpr uint32_t kRpcHeroExpId = 0x71E9D3A4;

    // Server side: a client's messages, already checked by the layer for ownership.
    bool CmdHeroState(NetReader& args, int fromConnection);
    bool CmdHeroAbility(NetReader& args);
    bool CmdHeroPick(NetReader& args);
    bool CmdHeroDied(NetReader& args);
    // Client side: the server's.
    bool RpcHeroState(NetReader& args);
    bool RpcHeroAbility(NetReader& args);
    bool RpcHeroStrike(NetReader& args);
    bool RpcHeroExp(NetReader& args);

private:
    Movement* hero() const;
    bool CheckState(const State& s);
    void SendState();
    // The host shows a use to the clients (all but `exceptConnection`) with its own values.
    void ShowCastToClients(const CastIntent& intent, int exceptConnection);
    // A host message for the hero's owner alone (its connection); the host's own hero never.
    template <class WriteArgs>
    void SendToOwner(uint32_t rpcId, const char* rpcName, WriteArgs&& writeArgs);
    // Where the owner's samples put the hero at its game time `time`; false with no sample near it.
    bool SampledPositionAt(float time, glm::vec2& out) const;
    void KillCredited(int killedBy);
    // The host's own hero calls every client; a client's hero commands the server, which relays.
    template <class WriteArgs>
    void SendToOthers(uint32_t rpcId, const char* rpcName, uint32_t cmdId, const char* cmdName, int channel,
                      WriteArgs&& writeArgs);
    void RelayState(int exceptConnection);
    void ShowInterpolated();
    // Where the samples put the hero at the owner's time `time`: interpolated between the two
    // around it, or past the newest along its velocity (for kMaxExtrapolation at most).
    struct Pose {
        glm::vec2 position{0.0f};
        float yaw = 0.0f;
        glm::vec2 velocity{0.0f};
    };
    Pose PoseAt(float time) const;
    void ApplyAnimation(uint32_t animation);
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
    uint32_t animation_ = 0;  // the newest sample's animation state, applied when it changes
    uint32_t shownAnimation_ = 0;
    const AnimationSet* shownSet_ = nullptr;  // the set shownAnimation_ was looked up in
    State scratch_{};
    AbilityCast scratchCast_{};
    CastIntent scratchIntent_{};
    CastCheck castCheck_;      // the host's checks of a teammate's uses
    Connection killed_;        // the host: kills, to tell a teammate's phone of its own
    float nextStrike_ = 0.0f;  // the host: earliest next strike sent to the owner
    uint32_t picksApplied_ = 0;
    uint32_t strikesTaken_ = 0;
    uint32_t statesApplied_ = 0;
    PlaybackClock clock_{SampleArrivals::kFirstDelay};  // the owner's time the puppet shows
    SampleArrivals arrivals_{kSendInterval, kMaxDelay};
    // What the puppet showed last frame, and how far that was off the samples when newer ones
    // changed where they put it (eased away).
    glm::vec2 shownPosition_{0.0f};
    glm::vec2 correction_{0.0f};
    uint32_t shownSequence_ = 0;
    bool onSamples_ = false;
    WorldHealthBar bar_;
    ConnectionSign sign_;
    bool barTried_ = false;
    uint32_t abilitiesReplayed_ = 0;
};

}  // namespace lf
