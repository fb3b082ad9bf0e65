#include "net/my_network_manager.h"

#include "heroes/movement.h"
#include "match/spawner_script.h"
#include "net/character_multiplayer_button.h"
#include "net/leave_notice.h"
#include "net/lobby_events.h"
#include "platform/net/net_object.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

void MyNetworkManager::HostLobby() { StartHost(); }

void MyNetworkManager::JoinFromList() {
    world().log.Debug("TRY1");
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->joining.Emit();
    StartClient();
}

void MyNetworkManager::Disconnect() {
    if (isClientConnected()) StopClient();
    StopHost();
}

void MyNetworkManager::LoadingScreenCall() { ServerChangeScene(scene_name::kMatch); }

void MyNetworkManager::SpawnPlayers() {
    // The connection that owns the last local player's object on the server side (none without
    // local players), as the match requests the hero slot once its scene has started.
    NetConnection* connection = nullptr;
    for (const LocalPlayerSlot& slot : localPlayerSlots()) {
        GameObject* object = slot.object.get();
        NetObject* net = object != nullptr ? object->GetComponent<NetObject>() : nullptr;
        connection = net != nullptr ? net->connectionToServer() : nullptr;
    }
    AddPlayer(connection, kMatchSlot);
}

void MyNetworkManager::OnClientConnect(NetConnection& connection) { AddPlayer(&connection, kLobbySlot); }

void MyNetworkManager::OnServerAddPlayer(NetConnection& connection, int slot) {
    world().log.Debug("PlayerConnected");
    const bool inMatch = networkSceneName() == scene_name::kMatch;
    // One player per connection: its lobby button, then its hero. Further slots would add
    // buttons or heroes that nobody plays and shift the lobby.
    if (slot != (inMatch ? kMatchSlot : kLobbySlot)) {
        world().log.Warning("Refused player slot " + std::to_string(slot) + " for connection " +
                            std::to_string(connection.connectionId()) + ": a connection has one player.");
        return;
    }
    const char* wanted = inMatch ? template_name::kPlayer : template_name::kCharacterButton;
    for (const std::string& name : spawnTemplates) {
        if (name != wanted) continue;
        world().log.Debug("FOUND");
        // Heroes appear at the map's start like the single-player hero (each own hero then
        // steps aside by its player index).
        InstantiateDef def;
        if (inMatch)
            if (GameObject* start = world().Find(object_name::kHeroStart)) def.position = start->transform().position();
        GameObject* object = InstantiateSpawnable(name, def);
        if (object == nullptr) return;
        if (inMatch) {
            // Every peer learns whose hero this is from its full state.
            if (auto* hero = object->GetComponentInChildren<Movement>(true)) hero->owner = PlayerIndexOf(connection);
            AddPlayerForConnection(connection, *object, slot);
        }
        else {
            if (auto* button = object->GetComponent<CharacterMultiplayerButton>())
                button->SetNetworkplayerIndex(PlayerIndexOf(connection));
            SpawnWithOwner(*object, connection);
        }
        return;
    }
}

void MyNetworkManager::OnServerSceneChanged(const std::string& sceneName) {
    if (sceneName != scene_name::kMatch) return;
    // The host's world reaches the clients through this one object; late joiners are refused
    // once the match starts, so every client gets it with the scene's first spawns.
    if (GameObject* link = InstantiateSpawnable(template_name::kMatchLink, InstantiateDef{})) Spawn(*link);
}

int MyNetworkManager::PlayerIndexOf(const NetConnection& connection) const { return connection.playerIndex(); }

const char* MyNetworkManager::MatchEndedText(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::HostStopped: return "The host ended the game";
        case DisconnectReason::TimedOut: return "The host stopped answering, so the game ended";
        default: return "The connection to the host was lost";
    }
}

void MyNetworkManager::OnServerDisconnect(NetConnection& connection) {
    // The layer has removed the leaver's hero on every phone (it goes at the end of this frame);
    // the others play on.
    if (networkSceneName() != scene_name::kMatch) return;
    for (const NetConnection::PlayerObject& p : connection.playerObjects())
        if (GameObject* o = p.object.get())
            if (auto* hero = o->GetComponent<Movement>())
                world().log.Info("Player " + std::to_string(hero->owner) + " left the match.");
}

void MyNetworkManager::OnClientDisconnect(DisconnectReason reason) {
    // The host went away or refused us: back to the menu, with the lobby left cleanly. From a
    // match the player is told why it ended.
    if (world().scenes.activeSceneName() != scene_name::kMenu) {
        // After the end of the match the host may leave first: the end stays on screen until
        // this player goes back to the menu.
        if (GameObject* rounds = world().FindWithTag(tag::kSpawner))
            if (auto* spawner = rounds->GetComponent<SpawnerScript>(); spawner != nullptr && spawner->ended) {
                world().log.Info("The host left after the end of the match.");
                return;
            }
        const char* text = MatchEndedText(reason);
        world().log.Info(std::string(text) + ".");
        LeaveNotice::Show(world(), text);
        world().scenes.LoadScene(scene_name::kMenu);
        return;
    }
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->hostLeft.Emit();
}

}  // namespace lf
