#pragma once
// The difficulty beside the selection panel's Play: a button whose caption is the difficulty the
// match will be played at ("Normal" or "Easy"); a press switches it. It is the Options panel's
// difficulty (GameOptions), so a change on either shows on the other: the caption follows the
// option every frame (an enum compare) and is rewritten only when it changed.

#include "options/game_options.h"
#include "platform/world.h"

namespace lf {

class Label;

class DifficultyChoice : public Behaviour {
public:
    Ref<Label> caption;

    // Normal becomes Easy and Easy Normal.
    void Toggle();

    void OnStart() override;
    void OnTick() override;

private:
    GameOptions& Options();
    int shown_ = -1;  // the Difficulty the caption shows
};

}  // namespace lf
