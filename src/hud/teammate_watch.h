#pragma once
// Watching a teammate after the own hero fell in a LAN match: the camera follows a living
// teammate's hero (a puppet on this phone) and Next switches to the following one in player
// order. The bar this sits on names whom the camera follows and the round the match is in.
// When the watched hero falls or its player leaves, the camera moves to another living
// teammate; with none left it stays where it is until the match ends.
//
// It runs only while its bar is shown; the teammates are looked up at a start, a Next or a loss
// of the watched hero, not every frame.

#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class camerafollow;

class TeammateWatch : public Behaviour {
public:
    Ref<GameObject> WatchingText;  // "Watching Player 2"
    Ref<GameObject> RoundText;     // "Round 4"
    Ref<GameObject> Spawner;       // the round controller's object

    // Shows the bar and follows the first living teammate.
    void Begin();
    // Follows the living teammate after the watched one (the first after the last).
    void Next();

    // The hero the camera follows; null while none is left.
    GameObject* watched() const { return watched_.get(); }

    void OnTick() override;

private:
    camerafollow* FollowOfMainCamera() const;
    // The living teammate with the lowest player index above `owner`, else the lowest of all.
    GameObject* TeammateAfter(int owner);
    void Follow(GameObject* hero);
    void WriteLabels();

    Ref<GameObject> watched_;
    int watchedOwner_ = -1;
    int shownOwner_ = -2;  // what the labels say now
    int shownRound_ = -1;
    std::vector<GameObject*> scratch_;
};

}  // namespace lf
