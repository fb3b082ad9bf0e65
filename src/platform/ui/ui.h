#pragma once
// The interface service: keeps the canvases, lays them out at the window's size, routes pointer
// events to the topmost element under each pointer, gives typed text to the focused input field,
// and draws every screen-space canvas over the world (world-space canvases with the world), then
// the immediate-mode labels of the frame over everything.
//
// Fed by the Input service (src/platform/input/input.h) with pointer presses, moves and releases
// in window pixels; tests may call the Pointer* operations directly. Nothing here allocates per
// frame once the pointer and label buffers have grown.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/object.h"
#include "platform/render/renderer.h"
#include "platform/render/render_types.h"
#include "platform/service.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_navigation.h"

namespace lf {

class Canvas;
class GameObject;
class Graphic;
class InputField;
class Painter;
class World;

// What an element's Draw gets: where it is, how faded, and what to draw with.
struct UiDrawContext {
    Painter* painter = nullptr;
    const Canvas* canvas = nullptr;
    UiPlacement placement;
    float alpha = 1.0f;  // product of the CanvasGroups above
    Color tint;          // the Selectable state tint of this graphic
    float now = 0.0f;    // real time
    std::vector<Vertex2D>* vertices = nullptr;  // scratch for shapes (reused every frame)
    std::vector<int>* indices = nullptr;
    // Canvas units to window pixels: scale and flip on screen, through the camera in the world.
    glm::mat4 canvasToScreen{1.0f};
    float pixelsPerUnit = 1.0f;  // window pixels per canvas unit, vertically
    glm::vec2 ToScreen(glm::vec2 canvasPoint) const {
        const glm::vec4 s = canvasToScreen * glm::vec4(canvasPoint, 0.0f, 1.0f);
        return {s.x, s.y};
    }
    // The colour to draw a graphic's own colour with.
    Color Final(const Color& c) const {
        Color out = c * tint;
        out.a *= alpha;
        return out;
    }
};

class Ui final : public Service, public RenderPass {
public:
    static constexpr int kMaxFingers = 10;

    explicit Ui(World& world);
    ~Ui() override;

    // --- the window
    // Window size in pixels; the renderer reports it every frame (1280 x 720 until then).
    void SetScreenSize(glm::ivec2 pixels);
    glm::ivec2 screenSize() const { return screen_; }
    float ScaleFactor(const Canvas& canvas) const;
    glm::vec2 ScreenToCanvas(glm::vec2 pixels, const Canvas* canvas = nullptr) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint, const Canvas* canvas = nullptr) const;

    // --- pointers (window pixels, y down). `pointerId`: kMousePointerId or a finger id.
    void PointerDown(int pointerId, glm::vec2 pixels);
    void PointerMove(int pointerId, glm::vec2 pixels);
    void PointerUp(int pointerId, glm::vec2 pixels);
    // The mouse moving without a press (hover).
    void MouseHover(glm::vec2 pixels) { PointerMove(kMousePointerId, pixels); }
    bool IsPointerDown(int pointerId) const;
    // The topmost raycast target under a window pixel, or null.
    GameObject* Raycast(glm::vec2 pixels);
    // Whether a pointer at that pixel would land on the interface rather than the world.
    bool IsOverInterface(glm::vec2 pixels) { return Raycast(pixels) != nullptr; }

    // --- keyboard focus
    InputField* focusedField() const;
    void SetFocus(InputField* field);  // null: none
    void TextInput(std::string_view utf8);
    // Editing keys for the focused field; true when the key was used.
    bool EditKey(int sdlKeycode);

    // --- keyboard and gamepad navigation of the controls on screen
    UiNavigation& navigation() { return navigation_; }

    // --- immediate-mode labels, drawn over everything for the frame they are asked in.
    // `screenRect` is in window pixels (origin top-left), `fontSize` in pixels.
    void DrawLabel(const Rect& screenRect, std::string_view text, int fontSize,
                   const Color& color = Color::White(), TextAlign alignment = TextAlign::UpperLeft,
                   bool wrap = false);
    int immediateLabelCount() const { return labelCount_; }

    // --- canvases
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Brings every widget's look up to date (slider fills, toggles, fields, tints) and sorts the
    // canvases. The draw pass runs it; tests that read tints may call it.
    void Refresh();
    // Draws the screen-space canvases and the immediate labels (the renderer's interface pass).
    void DrawScreen(Painter& painter);
    // Draws the world-space canvases through the painter's camera (after the light map).
    void DrawWorld(Painter& painter);
    void DrawPass(Painter& painter, RenderStage stage) override;

    void OnFrameStart() override;
    // Frames nobody draws (headless) still bring the widgets' looks up to date.
    void OnDraw() override;
    void OnEndFrame() override;
    void OnSceneUnloaded() override;

private:
    friend class Canvas;
    struct Pointer {
        bool down = false;
        bool known = false;  // has a position
        glm::vec2 pixels{0.0f};
        glm::vec2 pressPixels{0.0f};
        Ref<GameObject> hovered;     // deepest hit under it
        Ref<GameObject> pressed;     // receiver of its down, drags and up
    };
    struct ImmediateLabel {
        Rect rect;
        std::string text;
        int fontSize;
        Color color;
        TextAlign alignment;
        bool wrap;
    };

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    Pointer* PointerFor(int pointerId);
    PointerEvent MakeEvent(int pointerId, const Pointer& p, glm::vec2 pixels, glm::vec2 previous,
                           const GameObject* receiver) const;
    void UpdateHover(int pointerId, Pointer& p, GameObject* hit, glm::vec2 previous);
    void SortCanvases();

    void DrawCanvas(Canvas& canvas, UiDrawContext& ctx);
    // The renderer keeps one stage per pass: this one draws the world-space canvases.
    struct WorldPass final : RenderPass {
        Ui* ui = nullptr;
        void DrawPass(Painter& painter, RenderStage) override { ui->DrawWorld(painter); }
    };
    WorldPass worldPass_;

    World& world_;
    Renderer* renderer_ = nullptr;
    glm::ivec2 screen_{1280, 720};
    std::vector<Canvas*> canvases_;
    bool canvasesDirty_ = true;
    Pointer mouse_;
    std::array<Pointer, kMaxFingers> fingers_{};
    Ref<InputField> focused_;
    UiNavigation navigation_{*this};
    std::vector<ImmediateLabel> labels_;
    std::vector<Vertex2D> vertices_;
    std::vector<int> indices_;
    int labelCount_ = 0;
    bool drawnThisFrame_ = false;
};

}  // namespace lf
