/*
 * Turns hits into floating numbers, using a ring of labels built once in OnStart. Show fills the
 * next slot and activates its object; OnTick then projects the slot's fixed world point through
 * the main camera, moves and fades the label, and deactivates it when its time is up. The object's
 * active flag is what marks a slot as showing. Until OnStart has run, the slots hold no objects
 * and Show draws nothing.
 */
#include "zombies/damage_numbers.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/options_keys.h"

namespace lf {

namespace {
constexpr Color kBlowColor{1.0f, 0.95f, 0.85f, 1.0f};
constexpr Color kTickColor{0.75f, 0.9f, 0.55f, 0.85f};
constexpr Color kFatalColor{0.91f, 0.69f, 0.29f, 1.0f};  // the interface gold
constexpr float kDrifts[] = {0.0f, 18.0f, -16.0f, 9.0f, -24.0f, 26.0f, -7.0f};
}  // namespace

int DamageNumbers::shownCount() const {
    return static_cast<int>(std::count_if(numbers_.begin(), numbers_.end(),
                                          [](const Number& n) { return n.object && n.object->activeSelf(); }));
}

Label* DamageNumbers::label(size_t index) const { return index < numbers_.size() ? numbers_[index].label : nullptr; }

void DamageNumbers::OnStart() {
    World& w = world();
    for (Number& n : numbers_) {
        GameObject& o = w.CreateObject("DamageNumber", &gameObject());
        o.AddComponent<RectTransform>().Anchor({0.0f, 0.0f}, {140.0f, 40.0f}, {0.0f, 0.0f});
        auto& label = o.AddComponent<Label>();
        label.alignment = TextAlign::MiddleCenter;
        label.wrap = false;
        label.bold = true;
        label.raycastTarget = false;
        label.text.reserve(16);  // "12345" and more, written in place at every hit
        o.SetActive(false);
        n.object = &o;
        n.label = &label;
    }
}

void DamageNumbers::Show(glm::vec3 where, float damage, Kind kind) {
    if (world().settings.GetInt(options_key::kDamageNumbers, 1) == 0 || !(damage > 0.0f)) return;  // also NaN
    // The cap also takes in infinity, which keeps the rounding to int below in range and the text
    // within the buffer.
    damage = std::min(damage, kLargest);
    // Slots go in strict turn, even if this one is still showing: with 32 slots, a 33rd hit within
    // 0.8 seconds takes over the first number.
    Number& n = numbers_[static_cast<size_t>(next_)];
    next_ = (next_ + 1) % kCount;
    if (n.object == nullptr || n.label == nullptr) return;
    n.where = where;
    // next_ has already moved on, so slot 0 takes the second drift, 18, and slot 31 wraps round to
    // the first, 0.
    n.drift = {kDrifts[static_cast<size_t>(next_) % std::size(kDrifts)], 0.0f};
    n.startedAt = world().clock.time();
    // Whole points; a tick under one shows one decimal so a slow burn is not a column of zeros.
    char buffer[16];
    // Examples: 12.7 is written "13" and 0.34 is written "0.3".
    const auto written = damage >= 1.0f
                             ? fmt::format_to_n(buffer, sizeof buffer - 1, "{}", static_cast<int>(std::lround(damage)))
                             : fmt::format_to_n(buffer, sizeof buffer - 1, "{:.1f}", damage);
    // format_to_n adds no terminator, so the end it returns sets the length.
    n.label->text.assign(buffer, written.out);
    n.label->fontSize = kind == Kind::Tick ? kTickSize : kBlowSize;
    n.label->color = kind == Kind::Fatal ? kFatalColor : kind == Kind::Tick ? kTickColor : kBlowColor;
    // OnTick overwrites the label's alpha, so the starting value is kept apart; fading from the
    // current one would compound every tick.
    n.baseAlpha = n.label->color.a;
    n.object->SetActive(true);
}

void DamageNumbers::OnTick() {
    World& w = world();
    auto* renderer = w.GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    auto* ui = w.GetService<Ui>();
    const auto* rt = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt != nullptr ? rt->rootCanvas() : nullptr;
    const float now = w.clock.time();
    for (Number& n : numbers_) {
        GameObject* o = n.object.get();
        if (o == nullptr || !o->activeSelf()) continue;
        const float t = (now - n.startedAt) / kSeconds;
        // With no camera or canvas to place it on, a number is dropped, not held for later.
        if (t >= 1.0f || camera == nullptr || ui == nullptr || canvas == nullptr) {
            o->SetActive(false);
            continue;
        }
        // From just above the zombie, rising and slowing; fading over the last half.
        const glm::vec2 at = ui->ScreenToCanvas(camera->WorldToScreenPoint(n.where), canvas);
        // Ease-out: at half its life a number has risen 60 * (1 - 0.25) = 45 units, three quarters
        // of the way.
        const float rise = kRise * (1.0f - (1.0f - t) * (1.0f - t));
        o->GetComponent<RectTransform>()->anchoredPosition = at + glm::vec2(n.drift.x * t, 36.0f + rise);
        // The clamp holds full strength until t = 0.5; at t = 0.75 the factor is 0.5.
        n.label->color.a = n.baseAlpha * std::clamp(2.0f - 2.0f * t, 0.0f, 1.0f);
    }
}

}  // namespace lf
