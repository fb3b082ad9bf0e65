#pragma once
// Two alternative captions for the label on its object.

#include <string>

#include "platform/world.h"

namespace lf {

class ChangeText : public Behaviour {
public:
    std::string Texto1;
    std::string Texto2;

    // 1 shows Texto1, 2 shows Texto2; other values do nothing.
    void Change(int num);
};

// The map caption: drives the ChangeText on its object from the stored map.
class DetectSelectedMap : public Behaviour {
public:
    void OnStart() override { Detection(); }
    void Detection();
};

}  // namespace lf
