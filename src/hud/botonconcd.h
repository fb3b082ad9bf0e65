#pragma once
// A round action button with a cooldown: while cooling it is not interactable, its image refills
// from empty and its first label counts the remaining seconds down ("#.00", with a leading 0
// below one second). Optionally it repeats its click every frame while held (`conHoldDown`).
// Presses of the hero put it on cooldown through `PonerEnCd` or the named message "PonerEnCd"
// (float seconds).

#include <string>

#include "platform/ui/pointer.h"
#include "platform/world.h"

namespace lf {

class Button;
class Image;
class Label;

class botonconcd : public Behaviour, public PointerHandler {
public:
    Ref<Button> boton;         // the button on this object (taken at start and activation)
    Ref<Label> cdtext;         // first label among the children: the countdown
    // Shown and hidden with the countdown: the label's object, or a backdrop holding it (scene value).
    Ref<GameObject> cdGroup;
    Ref<Image> image;          // the button's image, refilled over the cooldown
    Ref<GameObject> particles;  // ready effect, activated when a cooldown ends (scene value)
    bool conHoldDown = false;   // repeat the click every frame while the pointer is held
    float givencd = 0.0f;       // seconds of the running cooldown
    float timeAvailable = 0.0f;  // game time the running cooldown ends
    bool enCd = false;
    bool adentro = false;        // the pointer is pressed on the button

    static constexpr const char* kPonerEnCd = "PonerEnCd";

    // Starts a cooldown of `cdn` seconds; nothing when the button's object is not active.
    void PonerEnCd(float cdn);
    void Entro() { adentro = true; }
    void Salio() { adentro = false; }

    // Remaining seconds as the countdown shows them: "#.00" (2.5 -> "2.50", 12 -> "12.00"),
    // with "0" in front when it reads below one second (0.75 -> "0.75"; 0.999 -> "1.00"). Written into `out` (no allocation).
    static void FormatRemaining(float seconds, std::string& out);

    void OnStart() override;
    void OnActivate() override;
    void OnTick() override;
    bool OnMessage(std::string_view name, const MessageArg& arg) override;
    void OnPointerDown(const PointerEvent&) override { Entro(); }
    void OnPointerUp(const PointerEvent&) override { Salio(); }

private:
    void TakeParts();
    void WriteLabel(float remaining);
};

}  // namespace lf
