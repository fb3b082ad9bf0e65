#pragma once
// Names the game finds things by: scene objects, named messages, scenes and object templates.

namespace lf {

namespace object_name {
inline constexpr const char* kInputManager = "InputManager";  // the HUD
inline constexpr const char* kNetworkManager = "NetworkManager";
inline constexpr const char* kController = "Controller";  // the main menu
inline constexpr const char* kCharactersButtonsHere = "CharactersButtonsHere";
inline constexpr const char* kMageBasicPooler = "MageBasicPooler";
inline constexpr const char* kMageFirePooler = "MageFirePooler";
inline constexpr const char* kMageFreezePooler = "MageFreezePooler";
inline constexpr const char* kMagePoisonPooler = "MagePoisonPooler";
inline constexpr const char* kFlechasPooler = "FlechasPooler";
inline constexpr const char* kTrapPooler = "TrapPooler";
inline constexpr const char* kJoystickBackground = "Background";
inline constexpr const char* kJoystickTip = "Tip";
inline constexpr const char* kHeroStart = "HeroStart";  // where the single-player hero is made
}  // namespace object_name

namespace message {
inline constexpr const char* kZombieHit = "ZombieHit";      // argument: the zombie's object
inline constexpr const char* kStun = "Stun";                // argument: seconds
inline constexpr const char* kRaycasteado = "Raycasteado";  // a ray of RaycastMaker hit it
// Argument: a player index. Handled (answered true) only by that player's hero: how the floors
// below the heroes ask whose hero an object is.
inline constexpr const char* kHeroOfPlayer = "HeroOfPlayer";
// To the HUD's object, from this phone's own hero at its start: handled by the HUD's controller,
// which takes the hero as the one it shows.
inline constexpr const char* kHeroStarted = "HeroStarted";
}  // namespace message

namespace scene_name {
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kMatch = "testscene";
inline constexpr int kLogoBuildIndex = 0;
inline constexpr int kStartUpBuildIndex = 1;
}  // namespace scene_name

namespace template_name {
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kCharacterButton = "CharacterButton";
inline constexpr const char* kMapButton = "MapButton";      // the lobby's map button
inline constexpr const char* kStartButton = "StartButton";  // the lobby's start button
inline constexpr const char* kGameName = "GameName";        // the hosted game's name (LobbyGameName)
// The LAN match's shared state: one object the host spawns when the match scene loads, whose
// networked behaviours carry the host's world (zombies, rounds, windows and doors) to the clients.
inline constexpr const char* kMatchLink = "MatchLink";
// Pooled attacks: each pool of the match scene instantiates its kind by one of these names.
inline constexpr const char* kMageBolt = "MageBolt";                // "MageBasicPooler"
inline constexpr const char* kMageFireSpell = "MageFireSpell";      // "MageFirePooler"
inline constexpr const char* kMageFreeze = "MageFreeze";            // "MageFreezePooler"
inline constexpr const char* kMagePoisonCloud = "MagePoisonCloud";  // "MagePoisonPooler"
inline constexpr const char* kFlecha = "Flecha";                    // "FlechasPooler"
inline constexpr const char* kTrap = "Trap";                        // "TrapPooler"
inline constexpr const char* kPet = "Pet";  // a companion; no match code places one yet
}  // namespace template_name

}  // namespace lf
