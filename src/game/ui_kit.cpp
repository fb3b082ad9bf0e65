/*
 * Builds interface elements out of the platform's components and gives them the game's look. Each
 * helper creates a rect with CreateUiElement and adds what it draws with, then returns the part a
 * caller is likely to go on setting: the canvas object, the rect, or the label, button, field or
 * slider itself. Larger elements are put together from smaller ones, with MakeLabel supplying the
 * button's caption and both texts of the input field.
 */
#include "game/ui_kit.h"

#include "platform/audio/sound_effects.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shared/sound_names.h"

namespace lf::ui_kit {

GameObject& MakeCanvas(World& world, const std::string& name, int sortingOrder) {
    RectTransform& rt = CreateUiElement(world, name, nullptr);
    rt.gameObject().AddComponent<Canvas>().sortingOrder = sortingOrder;
    return rt.gameObject();
}

RectTransform& MakePanel(World& world, const std::string& name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 position) {
    RectTransform& rt = CreateUiElement(world, name, parent);
    rt.Anchor(anchor, size, position);
    auto& image = rt.gameObject().AddComponent<Image>();
    image.sprite = "menu/panel";
    image.type = ImageType::Sliced;
    // Sliced drawing keeps the rim's corners at their own size and stretches only what lies
    // between them, so one picture serves panels of different sizes.
    image.sliceBorder = 18.0f;
    return rt;
}

Label& MakeLabel(World& world, const std::string& name, GameObject* parent, const std::string& text,
                 int fontSize, glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    RectTransform& rt = CreateUiElement(world, name, parent);
    rt.Anchor(anchor, size, position);
    auto& label = rt.gameObject().AddComponent<Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = kText;
    label.alignment = TextAlign::MiddleCenter;
    // A label lies over the button or field it belongs to; if it took pointer hits it could catch
    // the click meant for the image below.
    label.raycastTarget = false;
    return label;
}

Button& MakeButton(World& world, const std::string& name, GameObject* parent, const std::string& caption,
                   glm::vec2 anchor, glm::vec2 size, glm::vec2 position, std::function<void()> onClick,
                   const Color& tint) {
    RectTransform& rt = CreateUiElement(world, name, parent);
    rt.Anchor(anchor, size, position);
    GameObject& o = rt.gameObject();
    auto& image = o.AddComponent<Image>();
    image.sprite = "menu/button";
    image.type = ImageType::Sliced;
    image.sliceBorder = 16.0f;
    image.color = tint;
    auto& button = o.AddComponent<Button>();
    // Added before the caller's handler, so that the sound comes first. The listener holds the
    // world by reference, so the world must outlive the button.
    button.onClick.AddListener([&world] { PlaySound(world, sound_name::kClick); });
    // Calling an empty std::function throws, so without a handler the button only plays its sound.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The font follows the button's height: 60 units high gives 25.2, cut to 25.
    Label& label = MakeLabel(world, "Text", &o, caption, static_cast<int>(size.y * 0.42f), {0.5f, 0.5f}, size);
    label.bold = true;
    return button;
}

InputField& MakeInputField(World& world, const std::string& name, GameObject* parent, const std::string& placeholderText,
                           glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    constexpr glm::vec2 kCenter{0.5f, 0.5f};
    RectTransform& rim = CreateUiElement(world, name + "Rim", parent);
    // The rim is 6 units wider and taller than the field, which leaves 3 showing on each side. As
    // a sibling it does not follow the returned field: hiding or moving the field leaves the rim
    // where it was.
    rim.Anchor(anchor, size + glm::vec2(6, 6), position);
    rim.gameObject().AddComponent<Image>().color = kRim;
    RectTransform& fieldRt = CreateUiElement(world, name, parent);
    fieldRt.Anchor(anchor, size, position);
    fieldRt.gameObject().AddComponent<Image>().color = Color::Hex(0x14110FFF);
    auto& field = fieldRt.gameObject().AddComponent<InputField>();
    // Leaves 10 units free at the left and right and 3 above and below: a field of 300 x 50 gets
    // texts of 280 x 44.
    const glm::vec2 inner = size - glm::vec2(20, 6);
    Label& text = MakeLabel(world, "Text", &fieldRt.gameObject(), "", 26, kCenter, inner);
    text.alignment = TextAlign::MiddleLeft;
    Label& placeholder = MakeLabel(world, "Placeholder", &fieldRt.gameObject(), placeholderText, 26, kCenter, inner);
    placeholder.alignment = TextAlign::MiddleLeft;
    placeholder.color = Color::Hex(0x8A7A60FF);
    field.textComponent = &text;
    field.placeholder = &placeholder;
    return field;
}

Slider& MakeBar(World& world, const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                glm::vec2 position, const Color& fill) {
    RectTransform& rt = CreateUiElement(world, name, parent);
    rt.Anchor(anchor, size, position);
    GameObject& o = rt.gameObject();
    o.AddComponent<Image>().color = Color::Hex(0x14110FFF);
    RectTransform& fillRect = CreateUiElement(world, "Fill", &o);
    // A margin of 3 units on each side lets the dark background show around the fill as a frame.
    fillRect.Stretch({3, 3}, {3, 3});
    fillRect.gameObject().AddComponent<Image>().color = fill;
    auto& slider = o.AddComponent<Slider>();
    slider.interactable = false;
    slider.fillRect = &fillRect;
    return slider;
}

}  // namespace lf::ui_kit
