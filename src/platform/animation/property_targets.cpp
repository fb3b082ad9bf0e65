/*
 * Finds the object a track drives and writes the sampled value there. FindByPath walks child names
 * down from the animated root and ends early once a lookup yields null. ApplyAnimatedProperty then
 * picks a component by the track's property; where several could take it, the first in a fixed
 * order wins and the others keep their values. Where none fits, nothing is written.
 */
#include "platform/animation/property_targets.h"

#include <cmath>

#include "platform/animation/animation_set.h"
#include "platform/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace lf {

// One name is cut off per round: "Body/Arm" looks up Body, drops five characters, then looks up
// Arm, where the absence of a slash ends the walk. Empty parts are skipped, so "Body//Arm" finds
// the same object.
GameObject* FindByPath(GameObject& root, std::string_view path) {
    GameObject* o = &root;
    while (!path.empty() && o != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) o = o->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return o;
}

namespace {

template <class T>
void Set(T& field, const T& value) {
    if (!(field == value)) field = value;
}

Color ToColorValue(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

void ApplyAnimatedProperty(const AnimTrack& track, GameObject& target, const glm::vec4& v) {
    switch (track.property) {
        case AnimProperty::Sprite: {
            const size_t i = static_cast<size_t>(std::lround(v.x));
            // The index is rounded, so 1.6 picks sprite 2. A negative one wraps to a huge size_t,
            // which lets this single test reject both ends.
            if (i >= track.sprites.size()) return;
            const std::string& name = track.sprites[i];
            if (Image* image = target.GetComponent<Image>()) {
                if (image->sprite != name) image->sprite = name;
            } else if (SpriteRenderer* sr = target.GetComponent<SpriteRenderer>()) {
                if (sr->sprite != name) sr->sprite = name;
            }
            return;
        }
        case AnimProperty::Color:
            if (Graphic* g = target.GetComponent<Graphic>())
                Set(g->color, ToColorValue(v));
            else if (SpriteRenderer* sr = target.GetComponent<SpriteRenderer>())
                Set(sr->color, ToColorValue(v));
            return;
        case AnimProperty::Alpha:
            // A CanvasGroup takes precedence: when the target has one, the alpha of its own
            // graphic stays as it was.
            if (CanvasGroup* group = target.GetComponent<CanvasGroup>())
                Set(group->alpha, v.x);
            else if (Graphic* g = target.GetComponent<Graphic>())
                Set(g->color.a, v.x);
            else if (SpriteRenderer* sr = target.GetComponent<SpriteRenderer>())
                Set(sr->color.a, v.x);
            return;
        case AnimProperty::Scale: {
            glm::vec3& s = target.transform().localScale;
            Set(s.x, v.x);
            Set(s.y, v.y);
            // A two-component track leaves the object's depth scale alone.
            if (track.components > 2) Set(s.z, v.z);
            return;
        }
        case AnimProperty::Position:
            if (RectTransform* rt = target.GetComponent<RectTransform>()) {
                Set(rt->anchoredPosition, glm::vec2(v.x, v.y));
            } else {
                glm::vec3& p = target.transform().localPosition;
                Set(p.x, v.x);
                Set(p.y, v.y);
                if (track.components > 2) Set(p.z, v.z);
            }
            return;
        case AnimProperty::FillAmount:
            if (Image* image = target.GetComponent<Image>()) Set(image->fillAmount, v.x);
            return;
        case AnimProperty::Active: target.SetActive(v.x > 0.5f); return;
    }
}

}  // namespace lf
