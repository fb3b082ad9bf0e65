/*
 * Draws a name plate over a teammate's hero. OnStart decides once whether this hero gets a plate,
 * then builds canvas, plate and label; after that the late tick only moves the plate. The canvas
 * is created without a parent, so the hero's activation, deactivation and destruction have to be
 * passed on to it by hand. On a hero without a tag the references stay empty and those hooks do
 * nothing.
 */
#include "net/player_name_tag.h"

#include "heroes/movement.h"
#include "net/player_names.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace lf {

namespace {
constexpr Color kPlate{0.05f, 0.04f, 0.04f, 0.62f};
constexpr Color kText{0.91f, 0.85f, 0.69f, 1.0f};  // the interface's cream

// About the width the text takes, for the plate behind it (the font's glyphs average 0.6 em).
float PlateWidth(const std::string& name, int fontSize) {
    // Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are skipped, so a two-byte
    // accented letter widens the plate once.
    int characters = 0;
    for (char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Four characters at size 18 give 4 * 18 * 0.62 + 18 = 62.64 units; the fixed 18 is the margin
    // around the text.
    return static_cast<float>(characters) * static_cast<float>(fontSize) * 0.62f + 18.0f;
}
}  // namespace

void PlayerNameTag::OnStart() {
    const Movement* hero = gameObject().GetComponent<Movement>();
    if (hero == nullptr || !hero->IsPuppet()) return;
    const PlayerNames* names = PlayerNames::Find(world());
    // The name is read this once, so a later change in PlayerNames does not reach a tag already
    // made.
    Make(names != nullptr ? names->NameOf(hero->owner) : std::string());
    Place();
}

void PlayerNameTag::Make(const std::string& name) {
    World& w = world();
    RectTransform& canvasRect = CreateUiElement(w, "NameTagCanvas", nullptr);
    canvasRect.gameObject().AddComponent<Canvas>().sortingOrder = kCanvasOrder;
    canvas_ = &canvasRect.gameObject();
    RectTransform& plate = CreateUiElement(w, "NameTag", &canvasRect.gameObject());
    plate.Anchor({0.0f, 0.0f}, {PlateWidth(name, kFontSize), kFontSize + 10.0f});
    auto& back = plate.gameObject().AddComponent<Image>();
    back.color = kPlate;
    // The plate must not catch touches meant for what lies beneath it; the label is set the same
    // way.
    back.raycastTarget = false;
    tag_ = &plate.gameObject();
    RectTransform& text = CreateUiElement(w, "Name", &plate.gameObject());
    text.Stretch();
    auto& label = text.gameObject().AddComponent<Label>();
    label.text = name;
    label.fontSize = kFontSize;
    label.bold = true;
    label.wrap = false;
    label.alignment = TextAlign::MiddleCenter;
    label.color = kText;
    label.raycastTarget = false;
    label_ = &label;
}

const std::string& PlayerNameTag::shownName() const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string kNone;
    const Label* label = label_.get();
    return label != nullptr ? label->text : kNone;
}

void PlayerNameTag::OnActivate() {
    if (GameObject* c = canvas_.get()) c->SetActive(true);
}

void PlayerNameTag::OnDeactivate() {
    if (GameObject* c = canvas_.get()) c->SetActive(false);
}

void PlayerNameTag::OnLateTick() { Place(); }

void PlayerNameTag::Place() {
    GameObject* tag = tag_.get();
    if (tag == nullptr) return;
    World& w = world();
    const Renderer* renderer = w.GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    const Ui* ui = w.GetService<Ui>();
    auto* rect = tag->GetComponent<RectTransform>();
    const Canvas* canvas = canvas_ ? canvas_->GetComponent<Canvas>() : nullptr;
    // With any of these missing the tag keeps its last position and the next late tick tries
    // again.
    if (camera == nullptr || ui == nullptr || rect == nullptr || canvas == nullptr) return;
    // The play field's "up" on screen is +Z.
    const glm::vec3 over = transform().position() + glm::vec3(0.0f, 0.0f, kAbove);
    rect->anchoredPosition = ui->ScreenToCanvas(camera->WorldToScreenPoint(over), canvas);
}

void PlayerNameTag::OnDestroyed() {
    if (GameObject* c = canvas_.get()) world().Destroy(c);
}

}  // namespace lf
