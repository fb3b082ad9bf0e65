#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and components.
// Created and destroyed only through its World; refer to it with Ref<GameObject> when it may go
// away first.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/fast_cast.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace lf {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    std::string name;
    std::string tag;  // empty when untagged
    int layer = 0;    // physics layer 0..31

    bool CompareTag(std::string_view t) const { return tag == t; }

    // The object's own flag, and whether it and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation callbacks run synchronously inside this call.
    void SetActive(bool active);

    // Hierarchy. Children keep their order; SetParent appends to the new parent's children.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    GameObject* FindChild(std::string_view childName) const;  // direct children, any state
    // keepWorld: keep the world position, rotation and scale; otherwise keep the local values.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    // Moves this object to the end of its parent's children (it is then drawn last).
    void SetAsLastSibling();
    int GetSiblingIndex() const;
    // Moves this object to `index` among its parent's children (clamped to 0..count-1); the
    // others keep their order. Does nothing for an object without a parent.
    void SetSiblingIndex(int index);
    bool IsChildOf(const GameObject* ancestor) const;

    // Components. T must derive from Component. Added components take part in the lifecycle at
    // once when the object is live and active; inside a build they wait for the build to finish.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = FastCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = FastCast<T>(c.get())) out.push_back(t);
    }
    // Depth first, pre-order, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine side: changes whenever a component is added or removed, or a behaviour is found to
    // ignore a contact callback, so lists kept about the components can tell they are stale.
    uint32_t componentsVersion() const { return componentsVersion_; }
    // Engine side, kept by the physics contact dispatch: per contact callback (in the order of
    // Behaviour::kCollisionEnter ... kTriggerExit), a bit for each of the first 64 components
    // that may take it, as of componentsVersion `version`.
    // `readsPoints`: those of them whose contact filter reads contact points. `onlyTag`, for
    // collisions and for triggers: the tag all their filters ask of the other side, when they
    // ask the same one (empty otherwise).
    struct ContactTakers {
        uint64_t byCallback[6] = {};
        uint64_t readsPoints = 0;
        std::string_view onlyTag[2];
        uint32_t version = 0;
        bool known = false;
    };
    ContactTakers& contactTakers() const { return contactTakers_; }

    // Named messages to the behaviours of this object (active in the hierarchy). With
    // requireReceiver, a message nobody handles logs an error. Returns whether one handled it.
    bool SendMessage(std::string_view message, const MessageArg& arg = {},
                     bool requireReceiver = true);

    // Kept alive when the scene changes.
    void KeepAcrossScenes();
    bool keptAcrossScenes() const { return kept_; }

    // Destroy was called; the object is freed at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class Component;
    friend class Behaviour;
    void ComponentsChanged() { ++componentsVersion_; }
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void ApplyActive(Component& c);

    World& world_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    uint32_t componentsVersion_ = 0;  // before components_: their destructors bump it
    mutable ContactTakers contactTakers_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;  // its build finished: lifecycle callbacks run
    bool kept_ = false;
    bool destroyPending_ = false;
    bool tearingDown_ = false;  // being freed: counts as inactive
};

}  // namespace lf
