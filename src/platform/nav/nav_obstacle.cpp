/*
 * Ties a box to the world's Navigation while it is active; clearing `navigation_` on deactivation
 * keeps the destructor from removing it twice.
 */
#include "platform/nav/nav_obstacle.h"

#include "platform/nav/navigation.h"
#include "platform/world.h"

namespace lf {

NavObstacle::~NavObstacle() {
    if (navigation_ != nullptr) navigation_->RemoveObstacle(*this);
}

void NavObstacle::OnActivate() {
    if (Navigation* nav = world().GetService<Navigation>()) nav->AddObstacle(*this);
}

void NavObstacle::OnDeactivate() {
    if (navigation_ != nullptr) navigation_->RemoveObstacle(*this);
    navigation_ = nullptr;
}

}  // namespace lf
