/*
 * Tells the player in the menu why a match ended. Show makes a small object that outlives the
 * scene switch and carries only the sentence. Its OnTick idles until the menu is the active scene,
 * builds a canvas with a panel and a label there, and after kShownSeconds removes both the canvas
 * and itself.
 */
#include "net/leave_notice.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "shared/names.h"

namespace lf {

namespace {
constexpr int kSortingOrder = 60;  // above the menu and its black cover
const Color kPanelColor = Color::Hex(0xFFFFFFFF);  // the panel picture as drawn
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

// Runs in two phases split by shown_: wait and build once, then count down. Real time is used for
// the deadline: built at 100 s, the notice goes on the first tick at or after 106 s.
void LeaveNotice::OnTick() {
    World& w = world();
    const float now = w.clock.realtimeSinceStartup();
    if (!shown_) {
        if (w.scenes.activeSceneName() != scene_name::kMenu) return;
        shown_ = true;
        hideAt_ = now + kShownSeconds;
        // Made only now and without a parent, so it is not part of the kept notice object; that is
        // why the end of this method destroys the canvas and the notice separately.
        RectTransform& root = CreateUiElement(w, "LeaveNoticeCanvas", nullptr);
        root.gameObject().AddComponent<Canvas>().sortingOrder = kSortingOrder;
        canvas_ = &root.gameObject();
        RectTransform& panel = CreateUiElement(w, "Panel", &root.gameObject());
        // In the sky at the top left, beside the menu's panel at every screen shape.
        panel.Anchor({0.0f, 1.0f}, {340.0f, 100.0f}, {190.0f, -72.0f});
        auto& image = panel.gameObject().AddComponent<Image>();
        image.sprite = "menu/panel";
        image.type = ImageType::Sliced;
        image.sliceBorder = 16.0f;
        image.color = kPanelColor;
        RectTransform& line = CreateUiElement(w, "Text", &panel.gameObject());
        line.Stretch({16, 10}, {16, 10});
        auto& label = line.gameObject().AddComponent<Label>();
        label.text = text;
        label.fontSize = 24;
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
