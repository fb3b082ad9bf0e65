/*
 * Turns pointer input in window pixels into events on interface objects, and keeps the canvas
 * list, keyboard focus and label buffer that the drawing code reads. A press goes through Raycast
 * to the topmost target, and the receiver found then is remembered, so drags and the release go to
 * it wherever the pointer has moved. Hits and drawing work from one sorted canvas list, so what is
 * drawn last is also what is pressed first. Labels gather during a frame and are dropped at its
 * end.
 */
#include "platform/ui/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_walk.h"
#include "platform/world.h"

namespace lf {

Ui::Ui(World& world) : world_(world) {
    canvases_.reserve(16);
    labels_.reserve(8);
    vertices_.reserve(256);
    indices_.reserve(512);
    renderer_ = world.GetService<Renderer>();
    if (renderer_ != nullptr) {
        screen_ = renderer_->screenSize();
        // After the light map, over the world; and over everything. The renderer goes away
        // with the world's services and calls no pass then, so the passes are not removed.
        worldPass_.ui = this;
        renderer_->AddPass(&worldPass_, RenderStage::WorldOverlay);
        renderer_->AddPass(this, RenderStage::Interface);
    }
}

// The list holds plain pointers to canvases that may outlive the service, so those still
// registered lose their link back to it.
Ui::~Ui() {
    for (Canvas* c : canvases_) {
        c->registered_ = false;
        c->ui_ = nullptr;
    }
}

// --- window ---------------------------------------------------------------------------------

void Ui::SetScreenSize(glm::ivec2 pixels) { screen_ = glm::max(pixels, glm::ivec2(1)); }

// Blends the width and height ratios as logarithms, so a doubled width and a halved height cancel
// out at a match of 0.5. A 2560 x 720 window against a 1280 x 720 reference has logs 1 and 0:
// match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41. The floor of 1 on the reference
// prevents a division by zero.
float Ui::ScaleFactor(const Canvas& canvas) const {
    if (canvas.renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    const glm::vec2 ref = glm::max(canvas.referenceResolution, glm::vec2(1.0f));
    const float logW = std::log2(static_cast<float>(screen_.x) / ref.x);
    const float logH = std::log2(static_cast<float>(screen_.y) / ref.y);
    const float match = std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

namespace {
float FactorFor(const Ui& ui, const Canvas* canvas) {
    if (canvas != nullptr) return ui.ScaleFactor(*canvas);
    Canvas reference;  // the default reference layout
    return ui.ScaleFactor(reference);
}
}  // namespace

// Pixels count down from the top and canvas units up from the bottom, so y is flipped before it is
// scaled. In a window 720 high at factor 2, pixel (100, 20) becomes (50, 350). CanvasToScreen
// undoes this in the opposite order.
glm::vec2 Ui::ScreenToCanvas(glm::vec2 px, const Canvas* canvas) const {
    const float f = FactorFor(*this, canvas);
    return {px.x / f, (static_cast<float>(screen_.y) - px.y) / f};
}

glm::vec2 Ui::CanvasToScreen(glm::vec2 p, const Canvas* canvas) const {
    const float f = FactorFor(*this, canvas);
    return {p.x * f, static_cast<float>(screen_.y) - p.y * f};
}

// --- canvases -------------------------------------------------------------------------------

void Ui::Register(Canvas& canvas) {
    canvas.ui_ = this;
    canvas.registered_ = true;
    canvases_.push_back(&canvas);
    canvasesDirty_ = true;
}

void Ui::Unregister(Canvas& canvas) {
    canvas.registered_ = false;
    // Erasing leaves the remaining canvases in their order, so the list needs no new sort.
    std::erase(canvases_, &canvas);
}

// Registering a canvas marks the list dirty, which makes the next Raycast sort it. A sortingOrder
// changed later does not, and takes hold when Refresh or DrawScreen next sorts, as both do
// unconditionally.
void Ui::SortCanvases() {
    // Sorting order first, creation order among equals; insertion sort keeps it allocation-free.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        while (j > 0 && (canvases_[j - 1]->sortingOrder > c->sortingOrder ||
                         (canvases_[j - 1]->sortingOrder == c->sortingOrder &&
                          canvases_[j - 1]->serial() > c->serial()))) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
    canvasesDirty_ = false;
}

void Ui::Refresh() {
    SortCanvases();
    const float now = world_.clock.realtimeSinceStartup();
    for (Canvas* c : canvases_) {
        if (!c->isRootCanvas()) continue;
        WalkCanvas(*c, [&](GameObject&, const UiNode& node, const UiWalkState&) {
            RefreshWidgets(node, now);
            return true;
        });
    }
}

// --- pointers -------------------------------------------------------------------------------

Ui::Pointer* Ui::PointerFor(int pointerId) {
    if (pointerId == kMousePointerId) return &mouse_;
    if (pointerId >= 0 && pointerId < kMaxFingers) return &fingers_[static_cast<size_t>(pointerId)];
    return nullptr;
}

bool Ui::IsPointerDown(int pointerId) const {
    if (pointerId == kMousePointerId) return mouse_.down;
    if (pointerId >= 0 && pointerId < kMaxFingers) return fingers_[static_cast<size_t>(pointerId)].down;
    return false;
}

GameObject* Ui::Raycast(glm::vec2 pixels) {
    if (canvasesDirty_) SortCanvases();
    // Canvases run from the lowest order to the highest and a later hit replaces an earlier one,
    // so the search goes through them all instead of stopping at the first match.
    GameObject* hit = nullptr;
    for (Canvas* c : canvases_) {
        if (c->renderMode != CanvasRenderMode::ScreenSpace || !c->isRootCanvas()) continue;
        // Scale factors can differ between canvases, so the pixel is converted again for each.
        const glm::vec2 p = ScreenToCanvas(pixels, c);
        WalkCanvas(*c, [&](GameObject& o, const UiNode& node, const UiWalkState& s) {
            if (s.clipped && !s.clip.Contains(p)) return true;
            if (node.graphic != nullptr && node.graphic->raycastTarget && s.blocksRaycasts &&
                node.graphic->isActiveAndEnabled() && s.placement.rect().Contains(p))
                hit = &o;  // later in the walk = drawn later = on top
            return true;
        });
    }
    return hit;
}

PointerEvent Ui::MakeEvent(int pointerId, const Pointer& p, glm::vec2 pixels, glm::vec2 previous,
                           const GameObject* receiver) const {
    const RectTransform* rt = receiver != nullptr ? receiver->GetComponent<RectTransform>() : nullptr;
    const Canvas* canvas = rt != nullptr ? rt->rootCanvas() : nullptr;
    PointerEvent e;
    e.pointerId = pointerId;
    e.screenPosition = pixels;
    e.position = ScreenToCanvas(pixels, canvas);
    // Both points are converted before subtracting, which gives the movement in the receiver's
    // canvas units with y up: at factor 2, a move of 10 pixels right and 10 down is (5, -5).
    e.delta = e.position - ScreenToCanvas(previous, canvas);
    e.pressPosition = ScreenToCanvas(p.pressPixels, canvas);
    return e;
}

// Sends exits from the old hit upwards, then enters from the new one upwards, both stopping below
// their common ancestor. Moving between two children of one button therefore sends the button
// neither event. Callers store the new position in p.pixels first, because the events are built
// from it.
void Ui::UpdateHover(int pointerId, Pointer& p, GameObject* hit, glm::vec2 previous) {
    GameObject* old = p.hovered.get();
    if (old == hit) return;
    // Stored before the handlers run, so a handler that asks for another hover update compares
    // against the new hit.
    p.hovered = hit;
    const GameObject* common = CommonAncestor(old, hit);
    for (GameObject* o = old; o != nullptr && o != common; o = o->parent()) {
        const PointerEvent e = MakeEvent(pointerId, p, p.pixels, previous, o);
        DeliverPointer(*o, [&](PointerHandler& h) { h.OnPointerExit(e); });
        // The canvas root itself still hears the event, but objects above it do not.
        if (IsCanvasRoot(*o)) break;
    }
    for (GameObject* o = hit; o != nullptr && o != common; o = o->parent()) {
        const PointerEvent e = MakeEvent(pointerId, p, p.pixels, previous, o);
        DeliverPointer(*o, [&](PointerHandler& h) { h.OnPointerEnter(e); });
        if (IsCanvasRoot(*o)) break;
    }
}

void Ui::PointerDown(int pointerId, glm::vec2 pixels) {
    Pointer* p = PointerFor(pointerId);
    if (p == nullptr) return;
    if (p->down) PointerUp(pointerId, pixels);  // a release we never heard of
    const glm::vec2 previous = p->known ? p->pixels : pixels;
    p->pixels = pixels;
    p->pressPixels = pixels;
    p->known = true;
    GameObject* hit = Raycast(pixels);
    // Hover comes before the press, so a finger's target hears enter before down.
    UpdateHover(pointerId, *p, hit, previous);
    p->down = true;
    GameObject* receiver = FindReceiver(hit);
    p->pressed = receiver;
    navigation_.HideSelection();  // the player went back to the pointer
    // A press anywhere but on the focused field ends its edit.
    if (InputField* f = focused_.get(); f != nullptr && &f->gameObject() != receiver)
        SetFocus(nullptr);
    // A press on nothing has by now ended any edit and left pressed null, so its drags and release
    // reach nobody.
    if (receiver == nullptr) return;
    const PointerEvent e = MakeEvent(pointerId, *p, pixels, previous, receiver);
    DeliverPointer(*receiver, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void Ui::PointerMove(int pointerId, glm::vec2 pixels) {
    Pointer* p = PointerFor(pointerId);
    if (p == nullptr) return;
    const glm::vec2 previous = p->known ? p->pixels : pixels;
    p->pixels = pixels;
    p->known = true;
    // A finger that is not touching has no hover; the mouse hovers without a press.
    if (pointerId == kMousePointerId || p->down) UpdateHover(pointerId, *p, Raycast(pixels), previous);
    if (!p->down) return;
    // Read after the hover update, whose handlers may have changed it.
    if (GameObject* receiver = p->pressed.get()) {
        const PointerEvent e = MakeEvent(pointerId, *p, pixels, previous, receiver);
        DeliverPointer(*receiver, [&](PointerHandler& h) { h.OnPointerDrag(e); });
    }
}

void Ui::PointerUp(int pointerId, glm::vec2 pixels) {
    Pointer* p = PointerFor(pointerId);
    if (p == nullptr || !p->down) return;
    const glm::vec2 previous = p->pixels;
    p->pixels = pixels;
    // The press is closed here, and pressed is reset below, before any handler runs, so a handler
    // that calls back into the service finds the pointer already up.
    p->down = false;
    GameObject* hit = Raycast(pixels);
    GameObject* receiver = p->pressed.get();
    p->pressed.Reset();
    if (receiver != nullptr) {
        const PointerEvent e = MakeEvent(pointerId, *p, pixels, previous, receiver);
        DeliverPointer(*receiver, [&](PointerHandler& h) { h.OnPointerUp(e); });
        // A click needs the release to land on the receiver of the press: pressing one button and
        // letting go over another sends the first an up and no click. The active check comes after
        // OnPointerUp because that handler may have hidden the object.
        if (FindReceiver(hit) == receiver && receiver->activeInHierarchy())
            DeliverPointer(*receiver, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    if (pointerId == kMousePointerId)
        UpdateHover(pointerId, *p, hit, previous);
    else {
        UpdateHover(pointerId, *p, nullptr, previous);  // a lifted finger leaves
        // Forgetting the position makes the next touch of this finger start with a zero delta
        // instead of a jump from where it last lifted.
        p->known = false;
    }
}

// --- keyboard focus -------------------------------------------------------------------------

InputField* Ui::focusedField() const { return focused_.get(); }

// Focusing the field that already has focus does nothing, so onEndEdit is not sent for it. The new
// focus is stored before onEndEdit runs, so its listeners see it through focusedField().
void Ui::SetFocus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = field;
    if (old != nullptr) {
        old->focused_ = false;
        old->onEndEdit.Invoke(old->text);
    }
    if (field != nullptr) {
        field->focused_ = true;
        field->focusTime_ = world_.clock.realtimeSinceStartup();
        // Phones show their keyboard for this; desktops take typed text either way.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
    } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Reached only when focus goes to no field; passing from one field to another leaves text
        // input running. The SDL check covers runs without a video system.
        SDL_StopTextInput();
    }
}

void Ui::TextInput(std::string_view utf8) {
    if (InputField* f = focused_.get()) f->InsertText(utf8);
}

bool Ui::EditKey(int key) {
    InputField* f = focused_.get();
    if (f == nullptr) return false;
    switch (key) {
        case SDLK_BACKSPACE: f->Backspace(); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        // Escape ends the edit just as Enter does: the typed text stays and is handed to
        // onEndEdit.
        case SDLK_ESCAPE: SetFocus(nullptr); return true;
        default: return false;
    }
}

// --- immediate labels -----------------------------------------------------------------------

void Ui::DrawLabel(const Rect& screenRect, std::string_view text, int fontSize, const Color& color,
                   TextAlign alignment, bool wrap) {
    // labels_ is a pool that grows but is not shrunk, and only its first labelCount_ entries
    // belong to this frame. After a frame with three labels, a single new one overwrites entry 0
    // and the other two are ignored.
    if (static_cast<size_t>(labelCount_) == labels_.size()) labels_.emplace_back();
    ImmediateLabel& l = labels_[static_cast<size_t>(labelCount_++)];
    l.rect = screenRect;
    l.text.assign(text);  // reuses the string's capacity from earlier frames
    l.fontSize = fontSize;
    l.color = color;
    l.alignment = alignment;
    l.wrap = wrap;
}

// --- frame hooks ----------------------------------------------------------------------------

void Ui::OnFrameStart() {
    // Taken at the start of the frame so that pointer conversions during it use the current window
    // size.
    if (renderer_ != nullptr) SetScreenSize(renderer_->screenSize());
}

void Ui::OnDraw() {
    navigation_.Update();
    // DrawScreen refreshes the widgets of the canvases it walks and sets the flag, so this runs
    // only when it has not drawn.
    if (!drawnThisFrame_) Refresh();
}

void Ui::OnEndFrame() {
    labelCount_ = 0;
    drawnThisFrame_ = false;
}

// The mouse keeps its last position, since it still hovers somewhere, while fingers start over.
// With down cleared, a release that arrives later is ignored.
void Ui::OnSceneUnloaded() {
    mouse_.down = false;
    mouse_.hovered.Reset();
    mouse_.pressed.Reset();
    for (Pointer& p : fingers_) p = Pointer{};
    // Dropped directly instead of through SetFocus, so no onEndEdit is sent for the unloaded
    // scene.
    focused_.Reset();
    navigation_.Forget();
}

}  // namespace lf
