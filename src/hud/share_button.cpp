/*
 * Builds the path of the current match's screenshot from the settings folder and the match number,
 * and hands it to the application when the button is pressed.
 */
#include "hud/share_button.h"

#include <fmt/format.h>

#include "platform/ui/button.h"
#include "shared/settings_keys.h"

namespace lf {

// Match number 12 gives "Game12.png" in the settings folder.
std::string ShareButton::ScreenshotPath(World& w) {
    return fmt::format("{}/Game{}.png", w.settings.folder().string(),
                       w.settings.GetInt(settings_key::kMatchNumber));
}

void ShareButton::SharePressed() { ShareImage(ScreenshotPath(world())); }

void ShareButton::EnableButton() {
    if (auto* button = gameObject().GetComponent<Button>()) button->interactable = true;
}

void ShareButton::ShareImage(const std::string& imageFileName) { world().app.ShareImage(imageFileName); }

}  // namespace lf
