#pragma once
// The main menu on the scene object "Controller": a small state machine over the menu panels
// that records the player's choices in the settings store and starts single-player or LAN games.
// A handler called in a state where it has no meaning does nothing, which keeps the panels
// consistent while their show and hide animations play.

#include <string>
#include <vector>

#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class MyNetworkManager;
class OverridenNetworkDiscovery;

class MenuScript : public Behaviour {
public:
    // Menu states (menuId).
    static constexpr int kIntro = 0;
    static constexpr int kSelection = 1;
    static constexpr int kMultiplayerChoice = 2;
    static constexpr int kLobby = 21;
    static constexpr int kGameList = 22;
    static constexpr int kOptions = 3;  // the Options panel over the intro
    static constexpr int kLoading = -1;
    static constexpr float kTestBuildDelay = 25.0f;

    bool TESTBUILD = false;
    int menuId = kIntro;
    std::string VersionID;
    std::string HostName = "Lanternfall";
    // The privacy-policy page (a setting): the page shipped with the game, opened as a local file,
    // or any http(s) address a build sets instead.
    static constexpr const char* kShippedPrivacyPage = LF_ASSET_DIR "/pages/privacy.html";
    std::string privacyPolicyUrl = kShippedPrivacyPage;

    Ref<GameObject> VersionText;
    Ref<GameObject> introMenu;
    Ref<GameObject> optionMenu;
    Ref<GameObject> multiplayerMenu;
    Ref<GameObject> HostMenu;
    Ref<GameObject> JoinMenu;
    Ref<GameObject> selectionMenu;
    Ref<GameObject> LoadingScreen;
    Ref<GameObject> Loader;
    Ref<GameObject> HostnameInputfield;
    Ref<GameObject> CreateButton;
    // A label on the multiplayer panel that says why the last join ended ("The game has already
    // started."); empty otherwise.
    Ref<GameObject> JoinMessage;
    // A label on the intro, shown when Multiplayer is pressed where the game cannot play on the
    // local network (the browser): "Multiplayer needs the desktop game."
    Ref<GameObject> DesktopOnlyNotice;
    std::string MapButton;         // template of the lobby map button
    std::string StartButtonMulti;  // template of the lobby start button
    std::string GameNameTemplate;  // template of the object that tells joiners the game's name
    // The lobby's controls only a host uses (the name field, Create) and what only a joiner
    // sees instead (the game's name, "Waiting for the host to start").
    std::vector<Ref<GameObject>> hostOnly;
    std::vector<Ref<GameObject>> joinerOnly;
    Ref<GameObject> JoinedGameName;  // the joiner's label with the game's name

    // Listens to the lobby's events (net/lobby_events.h) while the menu is in play.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;
    void OnTick() override;

    void SingleplayerPressed();
    void MultiplayerPressed();
    void HostPressed();
    void JoinPressed();
    void BackPressed();
    void StartPressed();
    // From the intro: hides it and opens the Options panel (optionMenu), whose closing brings the
    // intro back (OptionsClosed; Back in this state closes the panel).
    void OptionsPressed();
    void OptionsClosed();
    void ExitPressed();
    void MapPressed(int map);
    void CharacterPressed(int charac);
    void Defade();
    void ChangeHostName();
    void CreatePressed();
    void Joined();
    // `sameVersion`: the host runs this game's version; otherwise the list shows it greyed.
    // `players` of `playerLimit` are in it (both 0: the beacon does not tell).
    void GameFound(const std::string& data, const std::string& address, bool sameVersion = true, int players = 0,
                   int playerLimit = 0);
    void OpenPrivacyPolicy();

private:
    std::vector<Connection> lobby_;
    MyNetworkManager* Manager() const;
    OverridenNetworkDiscovery* Discovery() const;
    void SetInteractable(GameObject* control, bool interactable);
    void ShowPanel(GameObject* panel, const char* state);
    void BeginLoading();
    void SetJoinMessage(const std::string& text);
    void ShowLobbyRole(bool hosting);
    void ForgetPlayerNames();
    void ShowGameName(const std::string& name);

    Ref<GameObject> networkManager;
    float timeToLoad = 0.0f;
    bool testing = false;
};

}  // namespace lf
