#pragma once
// Small helpers for interface tests: a screen canvas in a test world, elements placed on it, a
// behaviour that records the pointer events it receives, and pixel positions of elements.

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace lf::testing {

class PointerRecorder : public Behaviour, public PointerHandler {
public:
    std::vector<std::string>* out = nullptr;
    std::vector<PointerEvent> drags;
    std::string label;
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
    void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
    void OnPointerDrag(const PointerEvent& e) override {
        drags.push_back(e);
        Note("drag", e);
    }

private:
    void Note(const char* what, const PointerEvent& e) {
        if (out != nullptr) out->push_back(label + ":" + what + "@" + std::to_string(e.pointerId));
    }
};

struct UiScene {
    TestWorld tw;
    Ui& ui;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    UiScene() : ui(*tw->GetService<Ui>()) {
        canvasObject = &tw->CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // An image of `size` whose pivot sits `position` away from `anchor` of `parent`.
    Image& AddImage(const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                    GameObject* parent = nullptr) {
        RectTransform& rt = CreateUiElement(tw.world(), name, parent ? parent : canvasObject);
        rt.Anchor(anchor, size, position);
        return rt.gameObject().AddComponent<Image>();
    }
    Button& AddButton(const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                      GameObject* parent = nullptr) {
        Image& img = AddImage(name, anchor, size, position, parent);
        return img.gameObject().AddComponent<Button>();
    }
    PointerRecorder& Record(GameObject& o, std::vector<std::string>& out, std::string label) {
        auto& r = o.AddComponent<PointerRecorder>();
        r.out = &out;
        r.label = std::move(label);
        return r;
    }
    // The window pixel at the centre of an element.
    glm::vec2 PixelOf(const GameObject& o) const {
        const RectTransform* rt = o.GetComponent<RectTransform>();
        return ui.CanvasToScreen(rt->canvasRect().center(), canvas);
    }
    void Click(glm::vec2 px, int pointer = kMousePointerId) {
        ui.PointerDown(pointer, px);
        ui.PointerUp(pointer, px);
    }
};

}  // namespace lf::testing
