// The HUD's buttons as the own hero's picks and presses use them (the buttons' part does the work).
#include "heroes/movement.h"
#include "hud/input_manager.h"

namespace lf {

void InputManager::ActivarBotonBasic() { buttons.ShowBasic(currentChar); }
void InputManager::UnlockBotonSpell1(const char* icon) { buttons.ShowSpell1(currentChar, icon); }
void InputManager::UnlockBotonSpellPoison() { buttons.ShowPoison(currentChar); }
void InputManager::UnlockBotonSpell2(const char* icon) { buttons.ShowSpell2(currentChar, icon); }

void InputManager::DesactivarBotonBasic(float cd) { buttons.CoolBasic(cd); }
void InputManager::DesactivarBotonSpell1(float cd) { buttons.CoolSpell1(cd); }
void InputManager::DesactivarBotonSpell2(float cd) { buttons.CoolSpell2(cd); }

void InputManager::ActivarLevelUP(int /*level*/) {
    buttons.ShowLevelUp(true);
    // A level earned with the panel open (a LAN match runs on behind it) is a pick at once.
    if (flow.levelPanelOpen) RefreshPanel();
}
void InputManager::DesactivarLevelUP() { buttons.ShowLevelUp(false); }

void InputManager::ActivarBotonArreglar() { buttons.ShowRepair(true); }
void InputManager::DesactivarBotonArreglar() { buttons.ShowRepair(false); }

void InputManager::ArreglarVentana() {
    if (playerScript) playerScript->ArreglarVentana();
}

}  // namespace lf
