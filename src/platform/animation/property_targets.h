#pragma once
// Where animated values go on a scene object (the tracks of an animation set).

#include <string_view>

#include <glm/glm.hpp>

namespace lf {

class GameObject;
struct AnimTrack;

// `root` itself for an empty path, else the descendant named by child names joined by '/'.
GameObject* FindByPath(GameObject& root, std::string_view path);

// Writes one sampled value of `track` onto `target` (see animation_set.h for which component
// takes which property). Values are written only when they differ, so holding costs nothing.
void ApplyAnimatedProperty(const AnimTrack& track, GameObject& target, const glm::vec4& value);

}  // namespace lf
