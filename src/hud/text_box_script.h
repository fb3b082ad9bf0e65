#pragma once
// The door hint box: shows a text and hides itself a moment after it is told to.

#include <string_view>

#include "platform/world.h"

namespace lf {

class TextBoxScript : public Behaviour {
public:
    bool appeared = false;    // a hide has been scheduled
    float disappTime = 0.0f;  // game time at which the box hides

    // Writes `text` into the first label among the box's children.
    void ChangeText(std::string_view text);
    // Hides the box `secs` seconds of game time from now.
    void Disappear(float secs);

    void OnActivate() override { appeared = false; }
    void OnTick() override;
};

}  // namespace lf
