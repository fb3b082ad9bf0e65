/*
 * Lets a test check the order of callbacks: all overrides go through Note, and recorders given the
 * same list show how their calls interleave.
 */
#pragma once
// A behaviour that writes every lifecycle callback it gets into a shared list, "name:Callback".

#include <string>
#include <vector>

#include "platform/world.h"

namespace lf::testing {

class Recorder : public Behaviour {
public:
    // Not owned: the list must outlive the recorder's last callback.
    std::vector<std::string>* out = nullptr;
    std::string label;

    void OnCreate() override { Note("Create"); }
    void OnActivate() override { Note("Activate"); }
    void OnStart() override { Note("Start"); }
    void OnPhysicsTick() override { Note("PhysicsTick"); }
    void OnTick() override { Note("Tick"); }
    void OnLateTick() override { Note("LateTick"); }
    void OnDeactivate() override { Note("Deactivate"); }
    void OnDestroyed() override { Note("Destroyed"); }

private:
    void Note(const char* what) {
        if (out != nullptr) out->push_back(label + ":" + what);
    }
};

inline Recorder& AddRecorder(GameObject& o, std::vector<std::string>& out, std::string label) {
    auto& r = o.AddComponent<Recorder>();
    // Set only after AddComponent returns, so callbacks made during that call find no list and are
    // dropped.
    r.out = &out;
    r.label = std::move(label);
    return r;
}

}  // namespace lf::testing
