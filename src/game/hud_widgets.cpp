/*
 * Builds HUD objects in two steps: Element or Stretched creates a child with its RectTransform,
 * then the Add functions and Keys put one component on an object they are given. TextIn and
 * TextButton chain these steps. The builders that return something return a reference to the new
 * object or component, so the caller can go on setting it up.
 */
#include "game/hud_widgets.h"

#include <string_view>

#include "hud/key_binding.h"
#include "platform/animation/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace lf::hud_build {

GameObject& Element(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position) {
    GameObject& o = w.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Anchor(anchor, size, position);
    return o;
}

GameObject& Stretched(World& w, const char* name, GameObject& parent) {
    GameObject& o = w.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Stretch();
    return o;
}

Image& AddImage(GameObject& o, const char* sprite, Color color, bool raycast) {
    auto& image = o.AddComponent<Image>();
    if (sprite != nullptr) image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    // Compares the characters, not the pointers, so an equal path held in another array is sliced
    // too. The null test must come first, since a string_view cannot be made from a null pointer.
    if (sprite != nullptr && std::string_view(sprite) == kPanelSprite) {
        image.type = ImageType::Sliced;
        image.sliceBorder = 20.0f;
    }
    return image;
}

Label& AddLabel(GameObject& o, std::string text, int size, TextAlign align,
                bool bold, Color color) {
    auto& label = o.AddComponent<Label>();
    label.text.reserve(48);  // room for the values written during play
    label.text = std::move(text);
    label.fontSize = size;
    label.alignment = align;
    label.bold = bold;
    label.color = color;
    // Lets the pointer through to whatever lies beneath, such as the frame of a TextButton.
    label.raycastTarget = false;
    return label;
}

// A label filling its parent.
Label& TextIn(World& w, GameObject& parent, const char* name, std::string text, int size,
              TextAlign align, bool bold, Color color) {
    return AddLabel(Stretched(w, name, parent), std::move(text), size, align, bold, color);
}

Animator& AddAnimator(GameObject& o, const char* set) {
    auto& animator = o.AddComponent<Animator>();
    animator.animationSet = set;
    return animator;
}

// A panel-framed text button.
Button& TextButton(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position, const char* text, int fontSize) {
    GameObject& o = Element(w, name, parent, anchor, size, position);
    // The frame asks for raycasts, which AddImage leaves off by default, because the label
    // stretched over it takes none.
    AddImage(o, kPanelSprite, {}, true);
    TextIn(w, o, "Text", text, fontSize, TextAlign::MiddleCenter, true);
    return o.AddComponent<Button>();
}

void Keys(GameObject& o, Key key, Key alt, PadButton pad) {
    auto& binding = o.AddComponent<KeyBinding>();
    binding.key = key;
    binding.altKey = alt;
    binding.padButton = pad;
}

}  // namespace lf::hud_build
