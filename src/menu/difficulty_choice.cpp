/*
 * Switches the shared difficulty option and keeps the caption in step with it. Toggle calls OnTick
 * itself, so the new caption shows without waiting for the next frame.
 */
#include "menu/difficulty_choice.h"

#include "platform/ui/label.h"

namespace lf {

GameOptions& DifficultyChoice::Options() {
    if (GameOptions* o = world().GetService<GameOptions>()) return *o;
    return world().AddService<GameOptions>(world());  // a world the game was not registered in (tests)
}

void DifficultyChoice::Toggle() {
    Options().SetDifficulty(Options().difficulty() == Difficulty::Easy ? Difficulty::Normal : Difficulty::Easy);
    OnTick();
}

void DifficultyChoice::OnStart() { OnTick(); }

void DifficultyChoice::OnTick() {
    const Difficulty d = Options().difficulty();
    // shown_ starts at -1, which is meant to match no difficulty, so the first call writes the
    // caption.
    if (static_cast<int>(d) == shown_) return;
    shown_ = static_cast<int>(d);
    if (Label* l = caption.get()) l->text = d == Difficulty::Easy ? "Easy" : "Normal";
}

}  // namespace lf
