#pragma once
// Identity of engine objects (scene objects and their components) and the safe handles that refer
// to them. A handle carries the slot and generation of its object; once the object is freed the
// generation moves on and the handle reads as missing instead of dangling.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lf {

class Object;

// Slot table owned by one World. Not thread-safe; everything runs on the main thread.
class Registry {
public:
    struct Id {
        uint32_t slot = 0;
        uint32_t generation = 0;
    };

    Id Add(Object* object);
    void Remove(Id id);

    // The live object of `id`, or nullptr when it has been freed.
    Object* Resolve(Id id) const {
        if (id.slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[id.slot];
        return e.generation == id.generation ? e.object : nullptr;
    }

    size_t LiveCount() const { return entries_.size() - free_.size(); }

private:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
};

// Base of GameObject and Component: a registry identity and nothing else.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Registry::Id id() const { return id_; }
    Registry* registry() const { return registry_; }

private:
    friend class World;
    friend class GameObject;
    Registry::Id id_{};
    Registry* registry_ = nullptr;
};

// A weak, generation-checked reference to an engine object. Reads as null after the object is
// destroyed (freed at the end of the frame). Cheap to copy; store these instead of raw pointers
// whenever the referee can go away first.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, handles replace raw pointers
        if (object != nullptr) {
            registry_ = object->registry();
            id_ = object->id();
        }
    }

    T* get() const {
        if (registry_ == nullptr) return nullptr;
        return static_cast<T*>(registry_->Resolve(id_));
    }
    T* operator->() const {
        T* p = get();
        assert(p != nullptr && "dereferencing a missing object; check the handle first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) {
        return a.registry_ == b.registry_ && a.id_.slot == b.id_.slot &&
               a.id_.generation == b.id_.generation;
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    void Reset() { registry_ = nullptr; }

private:
    Registry* registry_ = nullptr;
    Registry::Id id_{};
};

}  // namespace lf
