#pragma once
// One entry of the LAN game list: the host's address, expiry 3 s after the last beacon, and
// joining on click.

#include <string>

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class ButtonServerScript : public Behaviour {
public:
    static constexpr float kExpirySeconds = 3.0f;
    static constexpr Color kOtherVersionTint{0.29f, 0.27f, 0.25f, 1.0f};
    static constexpr Color kOtherVersionText{0.6f, 0.57f, 0.5f, 1.0f};

    std::string address;
    bool sameVersion = true;  // false: the host runs another version; the entry cannot be joined

    void OnStart() override;
    void OnTick() override;
    void Refresh();
    void Kill();
    void OnClick();

    // The caption: the listed game's name.
    std::string caption() const;
    void SetCaption(const std::string& name);
    // Greys the entry, shows "different version" on its second label and stops it joining.
    void MarkOtherVersion();
    // "2 / 4" on the second label of an entry of this version; nothing when the beacon does not
    // tell (both 0). The label is rewritten only when the count changes.
    void ShowPlayers(int players, int playerLimit);

private:
    int shownPlayers_ = 0;
    int shownLimit_ = 0;
    float RefreshTime = 0.0f;
    bool killed_ = false;
};

}  // namespace lf
