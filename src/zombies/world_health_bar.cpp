/*
 * Drives a bar object instantiated from a template, through handles to the object, its rectangle
 * and its two fill images. Create finds the parts by child position; the other methods do nothing
 * where a handle is empty, so a template without a life fill still gives a working health bar.
 * There is no destructor to remove the object: the owner has to call Destroy.
 */
#include "zombies/world_health_bar.h"

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace lf {

bool WorldHealthBar::Create(World& world, const std::string& templateName, GameObject& canvas) {
    InstantiateDef def;
    def.parent = &canvas;
    bar_ = world.templates.Instantiate(templateName, def);
    // Cleared before the null check, so a failed Create keeps no handles to an earlier bar's
    // parts.
    healthFill_.Reset();
    lifeFill_.Reset();
    rect_.Reset();
    GameObject* bar = bar_.get();
    if (bar == nullptr) return false;
    if (bar->childCount() > 0) healthFill_ = bar->GetChild(0)->GetComponent<Image>();
    if (bar->childCount() > 1 && bar->GetChild(1)->childCount() > 0)
        lifeFill_ = bar->GetChild(1)->GetChild(0)->GetComponent<Image>();
    rect_ = bar->GetComponent<RectTransform>();
    return true;
}

void WorldHealthBar::Show(bool shown) {
    if (GameObject* bar = bar_.get()) bar->SetActive(shown);
}

bool WorldHealthBar::shown() const {
    const GameObject* bar = bar_.get();
    return bar != nullptr && bar->activeSelf();
}

void WorldHealthBar::PlaceOver(glm::vec3 position) {
    GameObject* bar = bar_.get();
    if (bar == nullptr) return;
    // World Z becomes canvas Y: an owner at X 10, Z 5 puts the bar at (26.6, 3).
    const glm::vec2 at(position.x + kOffset.x, position.z + kOffset.y);
    // Interface elements are placed by their rectangle; a plain object by its local position.
    if (RectTransform* rect = rect_.get())
        rect->anchoredPosition = at;
    else
        bar->transform().localPosition = glm::vec3(at, 0.0f);
}

void WorldHealthBar::SetHealth(float fraction) {
    if (Image* fill = healthFill_.get()) fill->fillAmount = fraction;
}

void WorldHealthBar::SetLife(float fraction) {
    if (Image* fill = lifeFill_.get()) fill->fillAmount = fraction;
}

void WorldHealthBar::ResetRotation() {
    // glm's quaternion takes w first, so this is the identity.
    if (GameObject* bar = bar_.get()) bar->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void WorldHealthBar::ShowHealthOnly(Color color) {
    GameObject* bar = bar_.get();
    if (bar == nullptr) return;
    if (bar->childCount() > 1) bar->GetChild(1)->SetActive(false);
    if (bar->childCount() > 0)
        if (auto* rect = bar->GetChild(0)->GetComponent<RectTransform>()) {
            // Only the vertical anchors change, to the middle 70 percent of the parent's height;
            // the horizontal ones keep the template's values.
            rect->anchorMin.y = 0.15f;
            rect->anchorMax.y = 0.85f;
        }
    if (Image* fill = healthFill_.get()) {
        fill->sprite.clear();
        fill->color = color;
    }
}

void WorldHealthBar::Destroy(World& world) {
    if (GameObject* bar = bar_.get()) world.Destroy(bar);
}

}  // namespace lf
