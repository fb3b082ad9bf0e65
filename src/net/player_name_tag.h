#pragma once
// The small name tag over a teammate's hero in a LAN match: the name its player chose (or
// "Player N"), from PlayerNames, on a plate above the hero and its health bar. Only teammates'
// heroes (puppets) get one; the phone's own hero and single player show none. The tag sits on a
// screen-space canvas of its own under the HUD, follows the hero every late tick (a projection,
// nothing allocated), hides while the hero is switched off and goes with the hero.

#include <string>

#include "platform/world.h"

namespace lf {

class Label;

class PlayerNameTag : public Behaviour {
public:
    static constexpr float kAbove = 1.25f;   // world units above the hero: over its health bar
    static constexpr int kFontSize = 18;     // canvas units
    static constexpr int kCanvasOrder = 5;   // over the map, under the HUD (10)

    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateTick() override;
    void OnDestroyed() override;

    // The tag, once made (teammates' heroes only), and the name it shows.
    GameObject* tag() const { return tag_.get(); }
    const std::string& shownName() const;

private:
    void Make(const std::string& name);
    void Place();
    Ref<GameObject> canvas_;
    Ref<GameObject> tag_;
    Ref<Label> label_;
};

}  // namespace lf
