#pragma once
// When round 1 of a LAN match begins on the host: once every connected player's hero has made
// its first pick, or kWaitSeconds of game time after the match began, whichever comes first. A
// player still picking then keeps the first-pick panel open and plays in the running match once
// it has picked. Single player begins round 1 at its own pick, as the HUD's start sequence does.

namespace lf {

class NetSession;

class FirstRoundGate {
public:
    static constexpr float kWaitSeconds = 30.0f;

    // The match began at game time `now` (the host's match scene is up).
    void Begin(float now) { began_ = now; }
    float began() const { return began_; }
    // Whether round 1 may begin at game time `now`.
    bool Open(const NetSession& session, float now) const;
    // Every connection of the host's session has a hero that has made its first pick, as the
    // host sees it: the host's own hero's picks, and each teammate's copy's as its owner's phone
    // reported them.
    static bool EveryHeroPicked(const NetSession& session);

private:
    float began_ = 0.0f;
};

}  // namespace lf
