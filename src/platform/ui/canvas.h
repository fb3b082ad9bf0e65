#pragma once
// A canvas: the root of a tree of interface elements.
//
// Screen space (the HUD, the menus): laid out at `referenceResolution` (1280 x 720) and scaled to
// the window by a factor that blends matching its width and its height (`matchWidthOrHeight`
// 0 = width, 1 = height, 0.5 = the geometric mean), so the layout keeps its proportions on any
// window; the canvas then measures screen / factor canvas units. Canvases draw over the world in
// increasing `sortingOrder` (then creation order), unlit.
//
// World space (the zombies' health bars on "mapCanvas"): the canvas lies in its object's local XY
// plane; one canvas unit is one local unit of that object, so the object's transform places,
// turns and scales it in the world and the main camera draws it. Its own RectTransform gives its
// size around its pivot at the object's origin. World-space canvases take no pointer events.
//
// A Canvas inside another canvas is an ordinary element of the outer one.

#include <glm/glm.hpp>

#include "platform/component.h"

namespace lf {

class Ui;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    // Window pixels per canvas unit (screen space; 1 for world space).
    float scaleFactor() const;
    // Size of a screen-space canvas in canvas units.
    glm::vec2 size() const;
    // Not inside another canvas.
    bool isRootCanvas() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    friend class Ui;
    Ui* ui_ = nullptr;
    bool registered_ = false;
};

// Fades and switches a whole subtree: its alpha multiplies every colour below, and an element
// below is interactable / hit by pointers only if every group above allows it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and the pointer hits of its children to its own rectangle (scrolling lists).
class RectMask : public Component {};

}  // namespace lf
