#pragma once
// "MatchLink": the one object of a LAN match that carries the host's world to the clients. The
// host spawns it when the match scene has loaded; each of its networked behaviours carries one
// part of the world (the zombies, the rounds, the windows and doors), sent by the host and
// applied by the clients to their own scene's objects. It must be a spawn template of the
// "NetworkManager" on every peer; single player never makes one.

namespace lf {

class World;

void RegisterMatchLinkTemplate(World& world);

}  // namespace lf
