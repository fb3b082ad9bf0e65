#include "hud/round_hint.h"

#include <algorithm>

#include <fmt/format.h>

#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {

const char* AttackVerb(int character) {
    switch (static_cast<Character>(character)) {
        case Character::Archer: return "shoot";
        case Character::Warrior: return "swing";
        default: return "cast";
    }
}

// The device a player plays with before they touched anything: a phone is played by touch.
Input::Device DeviceInUse(Input::Device last) {
#ifdef __ANDROID__
    if (last == Input::Device::None) return Input::Device::Touch;
#endif
    return last == Input::Device::None ? Input::Device::Keyboard : last;
}

}  // namespace

std::string RoundHint::TextFor(Input::Device device, int character) {
    const char* verb = AttackVerb(character);
    switch (DeviceInUse(device)) {
        case Input::Device::Touch:
            return fmt::format("Drag to move, the big button {}s, the hammer repairs windows", verb);
        case Input::Device::Gamepad: return fmt::format("Left stick to move, A to {}, B repairs windows", verb);
        default: return fmt::format("WASD to move, Space to {}, E repairs windows", verb);
    }
}

void RoundHint::OnStart() {
    // The loading sequence counts the match before the scene loads: the first is 1. A match
    // started without it (a test, --scene) counts 0 and is a first match too.
    newPlayer_ = world().settings.GetInt(settings_key::kMatchNumber) <= kShownMatches;
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (group_) group_->alpha = 0.0f;
}

void RoundHint::OnTick() {
    const InputManager* h = hud.get();
    const SpawnerScript* rounds = spawner.get();
    // A fallen player has no controls to learn (a LAN match goes on after one falls).
    const bool wanted = newPlayer_ && h != nullptr && h->flow.started && !h->flow.defeated && rounds != nullptr &&
                        rounds->ronda == 1 && !rounds->ended;
    const float step = world().clock.unscaledDeltaTime() / kFadeSeconds;
    const float alpha = std::clamp(alpha_ + (wanted ? step : -step), 0.0f, 1.0f);
    if (wanted) {
        const auto* input = world().GetService<Input>();
        const Input::Device device = DeviceInUse(input != nullptr ? input->lastDevice() : Input::Device::None);
        if (!written_ || device != shownDevice_) {
            shownDevice_ = device;
            written_ = true;
            if (auto* label = text ? text->GetComponent<Label>() : nullptr)
                label->text = TextFor(device, h->currentChar);
        }
    }
    if (alpha == alpha_) return;
    alpha_ = alpha;
    if (group_) group_->alpha = alpha_;
}

}  // namespace lf
