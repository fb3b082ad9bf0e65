/*
 * Shows a small text sign above a position on the play field. Create builds it hidden on the given
 * canvas; Show and PlaceOver then work on it through `sign_` and leave the scene alone when there
 * is no sign. Destroy removes it, after which Create can build a new one.
 */
#include "heroes/connection_sign.h"

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "zombies/world_health_bar.h"

namespace lf {

namespace {
// Drawn at a hundredth: the text is laid out in hundredths of a metre, as fonts need whole sizes.
constexpr float kScale = 0.01f;
// At kScale this is 2.4 x 0.4 m on the field.
constexpr glm::vec2 kSize{240.0f, 40.0f};
constexpr int kFontSize = 28;
constexpr Color kBacking{0.05f, 0.04f, 0.06f, 0.7f};
constexpr Color kTextColor = Color::Hex(0xF2C14EFF);  // amber: a warning, not an enemy's red
}  // namespace

void ConnectionSign::Create(World& world, GameObject& canvas) {
    GameObject& sign = world.CreateObject("ConnectionSign", &canvas);
    auto& rect = sign.AddComponent<RectTransform>();
    rect.Anchor({0.0f, 0.0f}, kSize);
    // The pivot is the middle of the lower edge, so the sign stands centred on the point PlaceOver
    // gives it.
    rect.pivot = {0.5f, 0.0f};
    sign.transform().localScale = glm::vec3(kScale, kScale, 1.0f);
    auto& backing = sign.AddComponent<Image>();
    backing.color = kBacking;
    backing.raycastTarget = false;

    GameObject& text = world.CreateObject("Text", &sign);
    text.AddComponent<RectTransform>().Stretch();
    auto& label = text.AddComponent<Label>();
    label.text = kText;
    label.fontSize = kFontSize;
    label.bold = true;
    label.wrap = false;
    label.alignment = TextAlign::MiddleCenter;
    label.color = kTextColor;
    label.raycastTarget = false;

    sign.SetActive(false);
    sign_ = &sign;
    shown_ = false;
}

void ConnectionSign::Show(bool shown) {
    // Repeated calls with the same value cost nothing, so the state can be passed on every frame.
    if (shown == shown_) return;
    shown_ = shown;
    if (GameObject* sign = sign_.get()) sign->SetActive(shown);
}

// Height is dropped and world Z becomes the canvas's upward axis: at world (3, 5) the sign stands
// at canvas point (19.6, 3 + kAbove).
void ConnectionSign::PlaceOver(glm::vec3 position) {
    GameObject* sign = sign_.get();
    if (sign == nullptr) return;
    if (auto* rect = sign->GetComponent<RectTransform>())
        rect->anchoredPosition = glm::vec2(position.x, position.z + kAbove) + WorldHealthBar::kOffset;
}

void ConnectionSign::Destroy(World& world) {
    if (GameObject* sign = sign_.get()) world.Destroy(sign);
    shown_ = false;
}

}  // namespace lf
