#pragma once
// Named virtual axes shared between whoever drives them (the on-screen joystick) and whoever
// reads them (the HUD moves the hero with "Horizontal" and "Vertical").
//
// An axis exists while it is registered. The keyboard (WASD and the arrows) and a gamepad's left
// stick also feed the registered "Horizontal" and "Vertical" axes whenever the joystick is not
// held, i.e. while both of its values are 0: then GetAxis reads the devices instead.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service.h"

namespace lf {

class Input;

inline constexpr std::string_view kHorizontalAxis = "Horizontal";
inline constexpr std::string_view kVerticalAxis = "Vertical";

// One named axis; its address stays valid until the axis is removed.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float value() const { return value_; }
    void Update(float value) { value_ = value; }

private:
    std::string name_;
    float value_ = 0.0f;
};

class VirtualInput final : public Service {
public:
    explicit VirtualInput(const Input* devices = nullptr) : devices_(devices) {}

    bool AxisExists(std::string_view name) const { return Find(name) != nullptr; }
    // Registers an axis of that name (value 0) and returns it; an existing one is returned as is.
    VirtualAxis& RegisterAxis(std::string_view name);
    // The registered axis of that name, or null.
    VirtualAxis* GetRegisteredAxis(std::string_view name) { return Find(name); }
    // Removes the axis; reading it afterwards gives 0. Nothing happens for an unknown name.
    void UnRegisterAxis(std::string_view name);

    // The value of a registered axis (the devices' for "Horizontal"/"Vertical" while the
    // joystick is not held); 0 for an unknown name.
    float GetAxis(std::string_view name) const;
    // Sets a registered axis; an unknown name is registered first.
    void SetAxis(std::string_view name, float value);

    void SetDevices(const Input* devices) { devices_ = devices; }
    void OnSceneUnloaded() override {}

private:
    VirtualAxis* Find(std::string_view name) const;
    const Input* devices_;
    std::vector<std::unique_ptr<VirtualAxis>> axes_;
};

}  // namespace lf
