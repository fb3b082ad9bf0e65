#pragma once
// Blur of a camera's picture (the pause screen behind a popup): put it on the camera's object; it
// blurs while enabled. The picture is scaled down `downsample` times by half and back up with
// smooth filtering, so it costs the same on the software renderer as on a GPU.

#include "platform/component.h"

namespace lf {

class BlurEffect : public Component {
public:
    int downsample = 3;  // 1..4 halvings: 3 shows an eighth of the detail
};

}  // namespace lf
