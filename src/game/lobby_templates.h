#pragma once
// The lobby's networked buttons, registered as object templates: "CharacterButton" (one per
// peer), "MapButton" and "StartButton" (one each per game). They must also be spawn templates of
// the "NetworkManager" on every peer.

namespace lf {

class World;

void RegisterLobbyTemplates(World& world);

}  // namespace lf
