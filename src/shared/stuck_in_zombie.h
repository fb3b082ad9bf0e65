#pragma once
// Something stuck in a zombie that leaves play with it (an arrow). The zombie finds these among
// its children when it dies, and when it comes back from its pool still carrying one.

namespace lf {

class GameObject;

class StuckInZombie {
public:
    // The object that is stuck (a child of the zombie or of its sprite).
    virtual GameObject& stuckObject() = 0;
    // The zombie it rode has let it go: back to its pool.
    virtual void DestroyByZombie() = 0;

protected:
    ~StuckInZombie() = default;
};

}  // namespace lf
