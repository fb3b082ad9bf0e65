#pragma once
// A box that carves the navigation mesh while it is active: agents route around it, and the
// passage opens again when it is deactivated or destroyed (a door). The box is in the object's
// local space (its turn about world Y counts); it is widened by the agents' radius. Moving the
// object re-carves at the next physics step.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"

namespace lf {

class Navigation;

class NavObstacle : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool carving = true;  // read at activation

    ~NavObstacle() override;
    void OnActivate() override;
    void OnDeactivate() override;

    bool carved() const { return placed_; }

private:
    friend class Navigation;
    Navigation* navigation_ = nullptr;
    unsigned int ref_ = 0;  // tile cache obstacle
    bool placed_ = false;
    glm::vec3 placedCenter_{0.0f};
    glm::vec3 placedHalf_{0.0f};
    float placedYaw_ = 0.0f;
};

}  // namespace lf
