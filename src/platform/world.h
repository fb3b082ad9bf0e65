#pragma once
// The World: every scene object, the loop that drives their behaviours, and the engine services.
//
// One frame (RunFrame), in this order:
//   1. services' OnFrameStart (input and network events)
//   2. clocks advance (game time by the scaled frame time, at most Clock::kMaxDeltaTime)
//   3. for every fixed step due: pending starts, OnPhysicsTick of every behaviour, services'
//      OnPhysicsStep (the simulation and its contact callbacks)
//   4. pending starts, OnTick
//   5. timed sequences
//   6. pending starts, OnLateTick
//   7. services' OnDraw
//   8. deferred destroys (children first), services' OnEndFrame, then a requested scene switch
// Objects are freed last because everything earlier in the frame may still look at them.
//
// Changing the hierarchy is allowed inside callbacks; a behaviour activated inside a phase joins
// from the next phase. Destroy is always deferred.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/fast_cast.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/sequence.h"
#include "platform/service.h"
#include "platform/settings.h"
#include "platform/templates.h"

namespace lf {

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- engine services every world has
    Registry registry;
    Clock clock;
    Log log;
    Random random;
    Settings settings{log};
    Application app{log};
    Templates templates{*this};
    SceneManager scenes{*this};
    SequenceScheduler sequences{*this};

    // --- optional services (physics, rendering, ...), owned by the world
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        static_assert(std::is_base_of_v<Service, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        services_.push_back(std::move(owned));
        return ref;
    }
    Service& AdoptService(std::unique_ptr<Service> service) {
        services_.push_back(std::move(service));
        return *services_.back();
    }
    template <class T>
    T* GetService() const {
        for (const auto& s : services_)
            if (auto* t = FastCast<T>(s.get())) return t;
        return nullptr;
    }

    // --- objects
    // A new active object at the origin. Outside a build it is live at once; inside one its
    // lifecycle starts when the build ends.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Frees the object and its children at the end of this frame (or, with a delay, at the end of
    // the first frame whose game time reaches now + delay).
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);

    // Searches see only objects active in the hierarchy, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* o : objects_)
            if (o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<GameObject*>& allObjects() const { return objects_; }

    // A build: objects created and components added inside wait until the outermost build ends,
    // then their lifecycle starts (OnCreate and OnActivate, parents first). Templates and scenes
    // build this way.
    class BuildScope {
    public:
        explicit BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }
        ~BuildScope() { world_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };
    bool building() const { return buildDepth_ > 0; }

    // --- the loop
    // One frame with `realDeltaSeconds` of real time elapsed.
    void RunFrame(double realDeltaSeconds);

    // Behaviours taking part in ticks now (active and enabled).
    size_t activeBehaviourCount() const;

private:
    friend class GameObject;
    friend class SceneManager;
    void EndBuild();
    void ComponentActivationChanged(Component& c, bool active);
    void RunPendingStarts();
    template <class Fn>
    void ForEachActive(Fn&& fn);
    void CompactActive();
    void ProcessDestroys();
    void FreeTree(GameObject* object);
    void DestroyAllForSceneChange();
    void FreeRoots(bool includeKept);
    void NotifySceneUnloaded();

    uint64_t nextSerial_ = 1;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<GameObject*> objects_;  // owned; creation order
    std::vector<GameObject*> unborn_;   // created inside the current build
    std::vector<Ref<Component>> unbornComponents_;  // added to live objects inside the build

    // Active behaviours by creation serial. Entries removed while iterating become null and are
    // compacted after the phase; entries added while iterating wait in activeAdded_.
    struct ActiveEntry {
        uint64_t serial;
        Behaviour* behaviour;
    };
    std::vector<ActiveEntry> active_;
    std::vector<ActiveEntry> activeAdded_;
    bool iterating_ = false;
    bool activeHasHoles_ = false;
    std::vector<Behaviour*> pendingStart_;

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double at;  // game time
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<GameObject*> freeScratch_;
    int buildDepth_ = 0;
};

}  // namespace lf
