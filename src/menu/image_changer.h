#pragma once
// The map preview: the first picture for map 0, the second for map 1, untouched otherwise.

#include <string>

#include "platform/world.h"

namespace lf {

class ImageChanger : public Behaviour {
public:
    std::string sprite1;
    std::string sprite2;

    void OnStart() override { Change(); }
    void Change();

private:
    int selectedMap = 0;
};

}  // namespace lf
