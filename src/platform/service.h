#pragma once
// An engine service plugged into a World (physics, navigation, rendering, input, networking...).
// The World calls the hooks at fixed points of its loop, in the order the services were added.

namespace lf {

class World;

class Service {
public:
    virtual ~Service() = default;
    // Start of a frame, before any tick: read input and network events here.
    virtual void OnFrameStart() {}
    // After the behaviours' physics ticks of one fixed step: step the simulation, then deliver
    // its contacts.
    virtual void OnPhysicsStep() {}
    // After the late ticks: draw the frame.
    virtual void OnDraw() {}
    // End of the frame, after deferred destroys and before a scene switch.
    virtual void OnEndFrame() {}
    // Every object of the old scene (but kept ones) is gone; the new scene is about to be built.
    virtual void OnSceneUnloaded() {}
};

}  // namespace lf
