#include "net/leave_notice.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "shared/names.h"

namespace lf {

namespace {
constexpr int kSortingOrder = 60;  // above the menu and its black cover
const Color kPanelColor = Color::Hex(0x2A2622EE);
const Color kTextColor = Color::Hex(0xE8D9B0FF);
}  // namespace

LeaveNotice& LeaveNotice::Show(World& world, const std::string& text) {
    World::BuildScope build(world);
    GameObject& o = world.CreateObject("LeaveNotice");
    o.KeepAcrossScenes();
    auto& notice = o.AddComponent<LeaveNotice>();
    notice.text = text;
    return notice;
}

void LeaveNotice::OnTick() {
    World& w = world();
    const float now = w.clock.realtimeSinceStartup();
    if (!shown_) {
        if (w.scenes.activeSceneName() != scene_name::kMenu) return;
        shown_ = true;
        hideAt_ = now + kShownSeconds;
        RectTransform& root = CreateUiElement(w, "LeaveNoticeCanvas", nullptr);
        root.gameObject().AddComponent<Canvas>().sortingOrder = kSortingOrder;
        canvas_ = &root.gameObject();
        RectTransform& panel = CreateUiElement(w, "Panel", &root.gameObject());
        panel.Anchor({0.5f, 1.0f}, {640.0f, 72.0f}, {0.0f, -70.0f});
        panel.gameObject().AddComponent<Image>().color = kPanelColor;
        RectTransform& line = CreateUiElement(w, "Text", &panel.gameObject());
        line.Stretch({12, 6}, {12, 6});
        auto& label = line.gameObject().AddComponent<Label>();
        label.text = text;
        label.fontSize = 30;
        label.color = kTextColor;
        label.alignment = TextAlign::MiddleCenter;
        label.raycastTarget = false;
        return;
    }
    if (now < hideAt_) return;
    if (canvas_) w.Destroy(canvas_.get());
    w.Destroy(&gameObject());
}

}  // namespace lf
