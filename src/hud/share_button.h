#pragma once
// The defeat popup's share control: hands this match's screenshot ("Game<MatchNumber>.png" in the
// data folder) to the system. On Android it opens the share sheet ("Share Via") with the picture
// as the stream extra; on a desktop the picture opens in the system's image viewer.

#include <string>

#include "platform/world.h"

namespace lf {

class ShareButton : public Behaviour {
public:
    // The screenshot path of the current match.
    static std::string ScreenshotPath(World& world);

    void SharePressed();
    void ShareImage(const std::string& imageFileName);
    void EnableButton();
};

}  // namespace lf
