#pragma once
// One entry of the LAN game list: the host's address, expiry 3 s after the last beacon, and
// joining on click.

#include <string>

#include "platform/world.h"

namespace lf {

class ButtonServerScript : public Behaviour {
public:
    static constexpr float kExpirySeconds = 3.0f;

    std::string address;

    void OnStart() override;
    void OnTick() override;
    void Refresh();
    void Kill();
    void OnClick();

    // The caption: the listed game's name.
    std::string caption() const;
    void SetCaption(const std::string& name);

private:
    float RefreshTime = 0.0f;
    bool killed_ = false;
};

}  // namespace lf
