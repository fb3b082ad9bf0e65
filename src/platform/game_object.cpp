/*
 * Keeps the object tree and works out from it which components are active. SetActive and SetParent
 * both end in RefreshActive, which walks down the tree and hands each component to ApplyActive,
 * the place where lifecycle callbacks are issued. Callbacks run synchronously and may change the
 * same object again, so state is written before they are called and read again afterwards.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/world.h"

namespace lf {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner, serial and registry id are set before any callback can run, since OnCreate may
    // already use them.
    c.owner_ = this;
    c.serial_ = world_.nextSerial_++;
    c.registry_ = &world_.registry;
    c.id_ = world_.registry.Add(&c);
    components_.push_back(std::move(component));
    ComponentsChanged();
    // Inside a build every lifecycle call waits for the build to end, also on live objects, so the
    // builder can set the component's fields first.
    if (world_.building()) {
        world_.unbornComponents_.emplace_back(&c);
        return;
    }
    ApplyActive(c);
}

// Compares the state the component should have with the one last reported to it and calls back
// only on a difference, so repeated calls are harmless.
void GameObject::ApplyActive(Component& c) {
    if (!live_ || !activeInHierarchy_ || tearingDown_) {
        if (c.active_) {
            // Cleared before the callback, so a nested ApplyActive finds nothing left to report.
            c.active_ = false;
            world_.ComponentActivationChanged(c, false);
            c.OnDeactivate();
        }
        return;
    }
    // A disabled component on an active object still gets OnCreate; enabled_ only decides about
    // OnActivate.
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
        if (!activeInHierarchy_) return;  // OnCreate switched the object off
    }
    // Read after OnCreate, so a component that disables itself there gets no OnActivate.
    const bool desired = c.enabled_;
    if (desired == c.active_) return;
    c.active_ = desired;
    world_.ComponentActivationChanged(c, desired);
    if (desired)
        c.OnActivate();
    else
        c.OnDeactivate();
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !tearingDown_;
    // An unchanged result ends the walk here, as the descendants depend on this object only
    // through this flag.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) ApplyActive(*components_[i]);
    // Passes the member rather than `now`, because a component callback above may have switched
    // the object again.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent only the object's own
    // flag changes, and it takes effect once the parent becomes active.
    RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// An object counts as its own child here, which also lets SetParent refuse to parent an object to
// itself.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent != nullptr && newParent->IsChildOf(this)) {
        world_.log.Error("\"" + name + "\" cannot become a child of its own descendant \"" +
                         newParent->name + "\".");
        return;
    }
    // Taken before relinking, because world values depend on the current parent.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();

    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_ != nullptr) parent_->children_.push_back(this);

    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
        // parent's scale is 0 the world scale is kept, which avoids dividing by zero.
        const glm::vec3 ps = parent_ != nullptr ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        transform_.localScale = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                          ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                          ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // Comes last, so callbacks already see the new parent and the final transform.
    RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::SetAsLastSibling() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    std::rotate(it, it + 1, siblings.end());
}

int GameObject::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    const auto from = std::find(s.begin(), s.end(), this);
    const int last = static_cast<int>(s.size()) - 1;
    const auto to = s.begin() + std::clamp(index, 0, last);
    // In A B C D, moving D to index 1 gives A D B C, and moving B to index 3 gives A C D B.
    if (to < from)
        std::rotate(to, from, from + 1);
    else if (from < to)
        std::rotate(from, from + 1, to + 1);
}

bool GameObject::SendMessage(std::string_view message, const MessageArg& arg, bool requireReceiver) {
    bool handled = false;
    if (activeInHierarchy_) {
        // OnMessage stands left of the ||, so every component gets the message even after one has
        // handled it.
        for (size_t i = 0; i < components_.size(); ++i)
            handled = components_[i]->OnMessage(message, arg) || handled;
    }
    if (!handled && requireReceiver)
        world_.log.Error("Message \"" + std::string(message) + "\" to \"" + name +
                         "\" has no receiver.");
    return handled;
}

void GameObject::KeepAcrossScenes() {
    // Detaching keeps the world placement, but can activate the object if its old parent was
    // inactive.
    if (parent_ != nullptr) SetParent(nullptr, true);  // only whole trees survive a scene change
    kept_ = true;
}

}  // namespace lf
