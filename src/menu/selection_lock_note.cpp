/*
 * Both behaviours poll the settings store every tick and touch their objects only when the values
 * differ from the last ones seen. Activation forces a refresh, so the first write happens even if
 * a stored value equals the initial -1.
 */
#include "menu/selection_lock_note.h"

#include "shared/playable_selection.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace lf {

void SelectionLockNote::OnActivate() { Refresh(true); }
void SelectionLockNote::OnTick() { Refresh(false); }

void SelectionLockNote::Refresh(bool force) {
    const Settings& settings = world().settings;
    const int map = settings.GetInt(settings_key::kMap);
    const int character = settings.GetInt(settings_key::kCharacter);
    if (!force && map == map_ && character == character_) return;
    map_ = map;
    character_ = character;
    if (auto* label = gameObject().GetComponent<Label>()) label->text = UnplayableReason(map, character);
}

void MapPreview::OnActivate() { Refresh(true); }
void MapPreview::OnTick() { Refresh(false); }

void MapPreview::Refresh(bool force) {
    const int map = world().settings.GetInt(settings_key::kMap);
    if (!force && map == map_) return;
    map_ = map;
    if (picture)
        if (auto* image = picture->GetComponent<Image>()) image->sprite = map == 1 ? burghSprite : castleSprite;
    // The character is fixed at 0, so the tag follows the map and ignores the player's character.
    if (comingSoon) comingSoon->SetActive(!IsPlayableSelection(map, 0));
}

}  // namespace lf
