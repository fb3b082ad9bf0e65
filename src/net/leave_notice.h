#pragma once
// The sentence a player sees in the menu after a LAN match ended under them ("The host ended the
// game"). The connection manager makes one when the connection to the host goes; it survives the
// switch to the menu, shows the sentence there on a panel of its own above the menu for a few
// seconds of real time, and then removes itself.

#include <string>

#include "platform/world.h"

namespace lf {

class LeaveNotice : public Behaviour {
public:
    static constexpr float kShownSeconds = 6.0f;

    std::string text;

    // Makes a notice with `text` (kept across the scene switch that follows).
    static LeaveNotice& Show(World& world, const std::string& text);
    bool shown() const { return shown_; }

    void OnTick() override;

private:
    bool shown_ = false;
    float hideAt_ = 0.0f;
    Ref<GameObject> canvas_;
};

}  // namespace lf
