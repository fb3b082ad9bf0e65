#pragma once
// The line beside a greyed Play or Start button that says why it is grey ("Burgh is coming
// soon: ..."), empty while the selection can be started. It reads the choice from the settings
// store, as the button's own behaviour does, and rewrites its label only when the choice changed.

#include "platform/world.h"

namespace lf {

class SelectionLockNote : public Behaviour {
public:
    void OnActivate() override;
    void OnTick() override;

private:
    void Refresh(bool force);
    int map_ = -1, character_ = -1;
};

// A map preview that follows the map choice, with a "coming soon" tag on maps that cannot be
// played yet (the lobby's map button; the selection panel uses its image changer).
class MapPreview : public Behaviour {
public:
    Ref<GameObject> picture;     // an Image
    Ref<GameObject> comingSoon;  // shown for a map that cannot be started
    std::string castleSprite = "menu/background_1";
    std::string burghSprite = "menu/map_burgh";

    void OnActivate() override;
    void OnTick() override;

private:
    void Refresh(bool force);
    int map_ = -1;
};

}  // namespace lf
