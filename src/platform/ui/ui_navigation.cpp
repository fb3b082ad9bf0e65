#include "platform/ui/ui_navigation.h"

#include <cmath>
#include <limits>

#include "platform/game_object.h"
#include "platform/render/painter.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_walk.h"

namespace lf {

namespace {
// Gold of the interface, bright enough to read over both the dark panels and the gold buttons.
constexpr Color kFrameColor{1.0f, 0.86f, 0.45f, 1.0f};
constexpr Color kFrameShadow{0.05f, 0.04f, 0.03f, 0.85f};

glm::vec2 Direction(NavCommand c) {
    switch (c) {
        case NavCommand::Up: return {0.0f, -1.0f};  // window pixels: y grows downwards
        case NavCommand::Down: return {0.0f, 1.0f};
        case NavCommand::Left: return {-1.0f, 0.0f};
        case NavCommand::Right: return {1.0f, 0.0f};
        default: return {0.0f, 0.0f};
    }
}

bool IsUnder(const GameObject* o, const GameObject& ancestor) {
    for (; o != nullptr; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}
}  // namespace

UiNavigation::UiNavigation(Ui& ui) : ui_(ui) { candidates_.reserve(32); }

bool UiNavigation::Reachable(Selectable& control, glm::vec2& center, glm::vec2& halfSize) {
    if (!control.isActiveAndEnabled() || !control.IsInteractable()) return false;
    const auto* rt = control.gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) return false;
    const UiRect r = rt->canvasRect();
    center = ui_.CanvasToScreen(r.center(), rt->rootCanvas());
    halfSize = glm::abs(ui_.CanvasToScreen(r.max, rt->rootCanvas()) - ui_.CanvasToScreen(r.min, rt->rootCanvas())) * 0.5f;
    // On top at its centre: what a finger there would press.
    GameObject* hit = ui_.Raycast(center);
    return hit != nullptr && IsUnder(hit, control.gameObject()) && FindReceiver(hit) == &control.gameObject();
}

void UiNavigation::Collect() {
    candidates_.clear();
    for (Canvas* c : ui_.canvases()) {
        if (c->renderMode != CanvasRenderMode::ScreenSpace || !c->isRootCanvas()) continue;
        WalkCanvas(*c, [&](GameObject&, const UiNode& node, const UiWalkState& s) {
            if (!s.blocksRaycasts) return false;  // a faded-out popup: nothing below is reachable
            Selectable* control = node.selectable;
            glm::vec2 center, halfSize;
            if (control != nullptr && (control->navigable || control->backAction) && Reachable(*control, center, halfSize))
                candidates_.push_back({control, center, halfSize});
            return true;
        });
    }
}

Selectable* UiNavigation::Step(glm::vec2 from, glm::vec2 direction) const {
    // Screens are laid out in rows. Left and Right stay in the row (a control whose height spans
    // the selection's centre line), the nearest ahead; Up and Down go to the nearest row ahead
    // (the controls within half the nearest one's height of it, in a cone of about 75 degrees)
    // and there to the control least to the side. Where neither finds one, the nearest ahead
    // counting its offset twice.
    const bool horizontal = direction.y == 0.0f;
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    auto consider = [&](const Candidate& c, float score) {
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    };
    auto ahead = [&](const Candidate& c, float& along, float& across) {
        if (!c.control->navigable || c.control == selected_.get()) return false;
        const glm::vec2 d = c.center - from;
        along = glm::dot(d, direction);
        across = std::abs(direction.x * d.y - direction.y * d.x);
        return along > 1.0f;
    };
    float along = 0.0f, across = 0.0f;
    if (horizontal) {
        for (const Candidate& c : candidates_)
            if (ahead(c, along, across) && across <= std::max(c.halfSize.y, 1.0f)) consider(c, along);
    } else {
        const Candidate* nearest = nullptr;
        float nearestAlong = std::numeric_limits<float>::max();
        for (const Candidate& c : candidates_)
            if (ahead(c, along, across) && across <= 4.0f * along && along < nearestAlong) {
                nearestAlong = along;
                nearest = &c;
            }
        if (nearest != nullptr) {
            const float band = nearestAlong + std::max(nearest->halfSize.y, 1.0f);
            for (const Candidate& c : candidates_)
                if (ahead(c, along, across) && across <= 4.0f * along && along <= band) consider(c, across);
        }
    }
    if (best == nullptr)
        for (const Candidate& c : candidates_)
            if (ahead(c, along, across)) consider(c, along + 2.0f * across);
    return best != nullptr ? best->control : nullptr;
}

void UiNavigation::Press(Selectable& control) {
    if (control.backAction) returning_ = true;
    GameObject& o = control.gameObject();
    PointerEvent e;
    e.pointerId = kBindingPointerId;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        e.position = e.pressPosition = rt->canvasRect().center();
        e.screenPosition = ui_.CanvasToScreen(e.position, rt->rootCanvas());
    }
    // As a finger would: down, up, then the click (buttons, toggles, fields and the behaviours
    // that listen to the press all react as they do to a tap).
    Ref<GameObject> ref(&o);
    DeliverPointer(o, [&](PointerHandler& h) { h.OnPointerDown(e); });
    if (ref && o.activeInHierarchy()) DeliverPointer(o, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (ref && o.activeInHierarchy()) DeliverPointer(o, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void UiNavigation::Remember(Selectable* control) {
    if (control == nullptr) return;
    if (historyCount_ > 0 && history_[static_cast<size_t>(historyCount_ - 1)].get() == control) return;
    if (historyCount_ == kHistory) {  // the oldest screen is forgotten
        for (int i = 1; i < kHistory; ++i) history_[static_cast<size_t>(i - 1)] = history_[static_cast<size_t>(i)];
        --historyCount_;
    }
    history_[static_cast<size_t>(historyCount_++)] = Ref<Selectable>(control);
}

Selectable* UiNavigation::Recover() {
    if (Selectable* back = returning_ ? Remembered() : nullptr) {
        standIn_ = returning_ = false;
        return back;
    }
    for (const Candidate& c : candidates_)
        if (c.control->navigable) {
            standIn_ = true;
            return c.control;
        }
    returning_ = false;  // nothing on screen to come back to (a match being played)
    return nullptr;
}

Selectable* UiNavigation::Remembered() {
    for (int i = historyCount_ - 1; i >= 0; --i) {
        Selectable* remembered = history_[static_cast<size_t>(i)].get();
        if (remembered == nullptr) continue;
        for (const Candidate& c : candidates_)
            if (c.control == remembered && c.control->navigable) {
                historyCount_ = i;  // back on this screen: the ones above it are closed
                return remembered;
            }
    }
    return nullptr;
}

void UiNavigation::Update() {
    Selectable* current = selected_.get();
    glm::vec2 center, halfSize;
    if (current != nullptr && current->navigable && Reachable(*current, center, halfSize)) {
        if (keys_) shown_ = true;
        // A stand-in gives way to a remembered control that comes back (a screen shown again
        // while its show animation still hides it in the first frames).
        if (!standIn_ || !returning_ || historyCount_ == 0) return;
        if (retryIn_ > 0) {
            --retryIn_;
            return;
        }
        Collect();
        if (Selectable* back = Remembered()) {
            selected_ = Ref<Selectable>(back);
            standIn_ = returning_ = false;
        } else {
            retryIn_ = kRetryFrames;
        }
        return;
    }
    if (retryIn_ > 0) {
        --retryIn_;
        return;
    }
    if (!standIn_) Remember(current);  // a stand-in was never the player's choice
    Collect();
    Selectable* next = Recover();

    selected_ = Ref<Selectable>(next);
    shown_ = keys_ && next != nullptr;
    retryIn_ = next == nullptr ? kRetryFrames : 0;
}

bool UiNavigation::Command(NavCommand command) {
    keys_ = true;
    Collect();
    Selectable* current = selected_.get();
    glm::vec2 currentCenter{0.0f};
    bool currentOk = false;
    for (const Candidate& c : candidates_)
        if (c.control == current && c.control->navigable) {
            currentCenter = c.center;
            currentOk = true;
        }
    if (command == NavCommand::Cancel) {
        for (const Candidate& c : candidates_)
            if (c.control->backAction) {
                Press(*c.control);
                return true;
            }
        return false;
    }
    Selectable* first = nullptr;
    for (const Candidate& c : candidates_)
        if (c.control->navigable) {
            first = c.control;
            break;
        }
    if (first == nullptr) return false;
    if (!currentOk || !shown_) {
        // The first key only shows where the selection is.
        if (!currentOk && !standIn_) Remember(current);
        selected_ = currentOk ? current : Recover();
        shown_ = true;
        return true;
    }
    // A slider takes Left and Right as its own: a tenth of its range a press (one step for whole
    // numbers); Enter leaves it as it is (a press at its centre would set it to the middle).
    if (auto* slider = dynamic_cast<Slider*>(current)) {
        const bool horizontal = slider->direction == SliderDirection::LeftToRight ||
                                slider->direction == SliderDirection::RightToLeft;
        const bool along = horizontal ? (command == NavCommand::Left || command == NavCommand::Right)
                                      : (command == NavCommand::Up || command == NavCommand::Down);
        if (command == NavCommand::Submit) return true;
        if (along) {
            const float range = slider->maxValue - slider->minValue;
            // Whole numbers: a tenth too, at least one (a 0..100 volume moves by ten).
            const float step = slider->wholeNumbers ? std::max(1.0f, std::round(range * 0.1f)) : range * 0.1f;
            const bool towardsMax = command == NavCommand::Right || command == NavCommand::Up;
            const bool flipped = slider->direction == SliderDirection::RightToLeft ||
                                 slider->direction == SliderDirection::TopToBottom;
            slider->SetValue(slider->value() + ((towardsMax != flipped) ? step : -step));
            return true;
        }
    }
    standIn_ = returning_ = false;  // the player works from here
    if (command == NavCommand::Submit) {
        Press(*current);
        return true;
    }
    if (Selectable* next = Step(currentCenter, Direction(command))) selected_ = next;
    return true;
}

void UiNavigation::Select(Selectable* control) {
    selected_ = control;
    shown_ = control != nullptr;
}

void UiNavigation::Draw(Painter& painter) {
    if (!shown_) return;
    Selectable* control = selected_.get();
    glm::vec2 center, halfSize;
    if (control == nullptr || !Reachable(*control, center, halfSize)) {
        shown_ = false;  // its popup closed: the next key picks again
        return;
    }
    const auto* rt = control->gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt->rootCanvas();
    const UiRect r = rt->canvasRect();
    const glm::vec2 a = ui_.CanvasToScreen(r.min, canvas), b = ui_.CanvasToScreen(r.max, canvas);
    const float scale = canvas != nullptr ? ui_.ScaleFactor(*canvas) : 1.0f;
    const float t = std::max(2.0f, std::round(kFrameWidth * scale));
    const float pad = std::round(3.0f * scale);
    // Whole pixels, so all four sides come out equally thick at any scale.
    const float x0 = std::round(std::min(a.x, b.x) - pad - t), x1 = std::round(std::max(a.x, b.x) + pad + t);
    const float y0 = std::round(std::min(a.y, b.y) - pad - t), y1 = std::round(std::max(a.y, b.y) + pad + t);
    auto frame = [&](float inset, float width, const Color& color) {
        const float l = x0 + inset, r2 = x1 - inset, top = y0 + inset, bottom = y1 - inset;
        painter.FillRect({l, top, r2 - l, width}, color);
        painter.FillRect({l, bottom - width, r2 - l, width}, color);
        painter.FillRect({l, top + width, width, bottom - top - 2 * width}, color);
        painter.FillRect({r2 - width, top + width, width, bottom - top - 2 * width}, color);
    };
    frame(-std::max(1.0f, std::round(scale)), t + 2.0f * std::max(1.0f, std::round(scale)), kFrameShadow);
    frame(0.0f, t, kFrameColor);
}

void UiNavigation::Forget() {
    selected_.Reset();
    shown_ = false;
    candidates_.clear();
    for (Ref<Selectable>& r : history_) r.Reset();
    historyCount_ = 0;
    retryIn_ = 0;
    standIn_ = returning_ = false;
}

}  // namespace lf
