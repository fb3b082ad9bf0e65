/*
 * Drives the main menu as a state machine: menuId names the screen in front, and most press
 * handlers return at once unless it is the one they belong to, so a late or repeated press does
 * nothing. Lobby signals, connected while the object is active, enter through the same methods as
 * the buttons, so a host leaving acts as Back and a started match as Start. Choices are written to
 * the settings, where the loading sequence and other parts read them. Discovery and the connection
 * manager are reached through the network manager object found in OnStart.
 */
#include "menu/menu_script.h"

#include "menu/options_panel.h"
#include "net/join_address.h"
#include "net/join_menu_script.h"
#include "net/lobby_game_name.h"
#include "net/player_names.h"
#include "net/lobby_events.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "platform/animation/animator.h"
#include "platform/platform_features.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"
#include "shared/options_keys.h"
#include "shared/player_name.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
void Play(GameObject* panel, const char* state) {
    if (panel == nullptr) return;
    if (auto* animator = panel->GetComponent<Animator>()) animator->Play(state, 0, 0.0f);
}
}  // namespace

// Null until OnStart has found the network manager object, or when the scene has none, so callers
// check the result.
MyNetworkManager* MenuScript::Manager() const {
    GameObject* nm = networkManager.get();
    return nm != nullptr ? nm->GetComponent<MyNetworkManager>() : nullptr;
}

OverridenNetworkDiscovery* MenuScript::Discovery() const {
    GameObject* nm = networkManager.get();
    return nm != nullptr ? nm->GetComponentInChildren<OverridenNetworkDiscovery>(true) : nullptr;
}

void MenuScript::SetInteractable(GameObject* control, bool interactable) {
    if (control == nullptr) return;
    if (auto* s = control->GetComponent<Selectable>()) s->interactable = interactable;
}

// Brings back a panel however it was left: one hidden by its animation is still active and only
// plays `state`, one switched off is activated first.
void MenuScript::ShowPanel(GameObject* panel, const char* state) {
    if (panel == nullptr) return;
    if (!panel->activeSelf()) panel->SetActive(true);
    Play(panel, state);
}

void MenuScript::OnActivate() {
    LobbyEvents& lobby = LobbyEvents::Of(world());
    // Old connections are dropped before new ones are made, so no signal reaches a handler twice
    // after another activation.
    lobby_.clear();
    lobby_.push_back(lobby.joining.Connect(this, &MenuScript::Joined));
    lobby_.push_back(lobby.joinChosen.Connect([this](const std::string& game) { HostName = game; }));
    lobby_.push_back(lobby.gameFound.Connect(this, &MenuScript::GameFound));
    lobby_.push_back(lobby.hostLeft.Connect(this, &MenuScript::BackPressed));
    lobby_.push_back(lobby.matchStarted.Connect(this, &MenuScript::StartPressed));
    lobby_.push_back(lobby.gameNamed.Connect(this, &MenuScript::ShowGameName));
}

void MenuScript::OnDeactivate() { lobby_.clear(); }

void MenuScript::OnStart() {
    world().clock.timeScale = 1.0f;  // the match may have left the game paused
    // All panels start switched off; Defade later brings up the intro, and until then menuId keeps
    // the press handlers for the other screens from acting.
    for (Ref<GameObject>* panel : {&introMenu, &optionMenu, &multiplayerMenu, &selectionMenu, &HostMenu, &JoinMenu})
        if (GameObject* p = panel->get()) p->SetActive(false);
    if (GameObject* v = VersionText.get())
        if (auto* label = v->GetComponent<Label>()) label->text = VersionID;
    networkManager = world().Find(object_name::kNetworkManager);
    // A test build skips the menus: OnTick starts the match once this delay has passed.
    if (TESTBUILD) {
        timeToLoad = world().clock.time() + kTestBuildDelay;
        testing = true;
    }
}

void MenuScript::OnTick() {
    if (!testing || world().clock.time() <= timeToLoad) return;
    // StartPressed accepts only the selection screen or the lobby, so the state is set first.
    menuId = kSelection;
    StartPressed();
    testing = false;
}

void MenuScript::Defade() {
    ShowPanel(introMenu.get(), "ShowIMenu");
    menuId = kIntro;
}

void MenuScript::SingleplayerPressed() {
    if (menuId != kIntro) return;
    Settings& s = world().settings;
    // The loading sequence loads the match scene itself when this is 0; any other value leaves the
    // scene switch to the network side.
    s.SetInt(settings_key::kMultiplayer, 0);
    s.SetInt(settings_key::kCurrentPlayer, 0);
    s.SetInt(settings_key::kCantPlayers, 1);
    ForgetPlayerNames();
    if (PlayerNames* names = PlayerNames::Find(world())) {
        // The single player is index 0. A stored name that fails the check is replaced by an empty
        // one.
        const std::string own = s.GetString(options_key::kPlayerName);
        names->Set(0, IsValidPlayerName(own) ? own : std::string());
    }
    Play(introMenu.get(), "HideIMenu");
    menuId = kSelection;
    ShowPanel(selectionMenu.get(), "ShowCMenu");
}

void MenuScript::MultiplayerPressed() {
    if (menuId != kIntro) return;
    // Decided when the program is built: without LAN play the notice appears and the intro stays
    // in front, with the settings untouched.
    if constexpr (!platform_features::kLanPlay) {
        if (GameObject* notice = DesktopOnlyNotice.get()) notice->SetActive(true);
        return;
    }
    world().settings.SetInt(settings_key::kMultiplayer, 1);
    Play(introMenu.get(), "HideIMenu");
    menuId = kMultiplayerChoice;
    // Clears the reason left by an earlier failed join before the panel is seen again.
    SetJoinMessage("");
    ShowPanel(multiplayerMenu.get(), "ShowMMenu");
}

void MenuScript::SetJoinMessage(const std::string& text) {
    if (GameObject* m = JoinMessage.get())
        if (auto* label = m->GetComponent<Label>()) label->text = text;
}

void MenuScript::OptionsPressed() {
    if (menuId != kIntro) return;
    GameObject* o = optionMenu.get();
    // Checked before the intro is hidden, so a missing options panel leaves the player on a
    // working screen.
    OptionsPanel* panel = o != nullptr ? o->GetComponent<OptionsPanel>() : nullptr;
    if (panel == nullptr) return;
    Play(introMenu.get(), "HideIMenu");
    menuId = kOptions;
    panel->Open();
}

void MenuScript::OptionsClosed() {
    // Makes a second call harmless: BackPressed calls this after closing the panel, and by then
    // the state may already be back at the intro.
    if (menuId != kOptions) return;
    if (GameObject* o = optionMenu.get()) o->SetActive(false);
    Play(introMenu.get(), "ShowIMenu");
    menuId = kIntro;
}

// Host and joiner share one lobby panel; this shows the objects of one role and hides those of the
// other.
void MenuScript::ShowLobbyRole(bool hosting) {
    for (Ref<GameObject>& o : hostOnly)
        if (GameObject* g = o.get()) g->SetActive(hosting);
    for (Ref<GameObject>& o : joinerOnly)
        if (GameObject* g = o.get()) g->SetActive(!hosting);
}

void MenuScript::ShowGameName(const std::string& name) {
    HostName = name;
    if (GameObject* g = JoinedGameName.get())
        if (auto* label = g->GetComponent<Label>()) label->text = name;
}

// Opens the lobby panel only; hosting begins with CreatePressed. That method locks the name field
// and the Create button, so they are unlocked here for another try.
void MenuScript::HostPressed() {
    if (menuId != kMultiplayerChoice) return;
    if (GameObject* m = multiplayerMenu.get()) m->SetActive(false);
    if (GameObject* h = HostMenu.get()) h->SetActive(true);
    ShowLobbyRole(true);
    SetInteractable(HostnameInputfield.get(), true);
    SetInteractable(CreateButton.get(), true);
    menuId = kLobby;
}

void MenuScript::JoinPressed() {
    if (menuId != kMultiplayerChoice) return;
    if (GameObject* m = multiplayerMenu.get()) m->SetActive(false);
    if (GameObject* j = JoinMenu.get()) j->SetActive(true);
    // Listening lasts while the game list is open; both BackPressed and Joined stop it.
    if (auto* d = Discovery()) d->Listen();
    menuId = kGameList;
}

// Undoes the current screen and returns to the one before it. It also answers hostLeft, which
// takes a joiner from the lobby to the multiplayer choice. Screens without a case, such as
// loading, ignore it.
void MenuScript::BackPressed() {
    switch (menuId) {
        case kOptions:
            if (GameObject* o = optionMenu.get())
                if (auto* panel = o->GetComponent<OptionsPanel>()) panel->Close();
            OptionsClosed();
            return;
        case kSelection:
            Play(selectionMenu.get(), "HideCMenu");
            Play(introMenu.get(), "ShowIMenu");
            menuId = kIntro;
            return;
        case kMultiplayerChoice:
            Play(multiplayerMenu.get(), "HideMMenu");
            Play(introMenu.get(), "ShowIMenu");
            menuId = kIntro;
            return;
        case kLobby:
            // Leaving the lobby stops discovery and the connection, hosted or joined alike.
            if (auto* d = Discovery()) d->Stop();
            if (auto* m = Manager()) {
                m->Disconnect();
                // A join the host refused, nobody answered or the host ended says why; a
                // player's own Back leaves the reason "left" and says nothing.
                SetJoinMessage(JoinEndedMessage(m->session().lastDisconnectReason()));
            }
            if (GameObject* h = HostMenu.get()) h->SetActive(false);
            menuId = kMultiplayerChoice;
            ShowPanel(multiplayerMenu.get(), "ShowMMenu");
            return;
        case kGameList:
            SetJoinMessage("");
            if (auto* d = Discovery()) d->Stop();
            // The listed games are removed while the panel is still active, and the next visit
            // starts with an empty list.
            if (GameObject* j = JoinMenu.get())
                if (auto* list = j->GetComponent<JoinMenuScript>()) list->RemoveSpawn();
            if (GameObject* j = JoinMenu.get()) j->SetActive(false);
            menuId = kMultiplayerChoice;
            ShowPanel(multiplayerMenu.get(), "ShowMMenu");
            return;
        default: return;
    }
}

// Reached by the button and by matchStarted alike. BeginLoading moves menuId to kLoading, so
// whichever comes second is ignored and loading starts once.
void MenuScript::StartPressed() {
    if (menuId != kSelection && menuId != kLobby) return;
    BeginLoading();
}

void MenuScript::BeginLoading() {
    menuId = kLoading;
    // The menu music plays on through the loading screen; it ends with the menu scene, when the
    // match's own music begins.
    ShowPanel(LoadingScreen.get(), "LoadScreenAnim");
    // Activating this object is what sets the loading sequence going, so it must still be inactive
    // here.
    if (GameObject* l = Loader.get()) l->SetActive(true);
}

void MenuScript::ExitPressed() { world().app.Quit(); }

void MenuScript::MapPressed(int map) { world().settings.SetInt(settings_key::kMap, map); }

void MenuScript::CharacterPressed(int charac) { world().settings.SetInt(settings_key::kCharacter, charac); }

// Without an input field the current HostName is kept and still passed to discovery.
void MenuScript::ChangeHostName() {
    if (GameObject* f = HostnameInputfield.get())
        if (auto* field = f->GetComponent<InputField>()) HostName = field->text;
    if (auto* d = Discovery()) d->ChangeDatatoStream(HostName);
}

void MenuScript::ForgetPlayerNames() {
    // A new game: the names of the last one's players go; the lobby's buttons bring the new.
    if (PlayerNames* names = PlayerNames::Find(world())) names->Clear();
}

void MenuScript::CreatePressed() {
    ForgetPlayerNames();
    // Takes the typed name before Broadcast, so the game is announced under it, and before the
    // name object below receives it.
    ChangeHostName();
    SetInteractable(HostnameInputfield.get(), false);
    SetInteractable(CreateButton.get(), false);
    if (auto* d = Discovery()) d->Broadcast();
    MyNetworkManager* manager = Manager();
    if (manager == nullptr) return;
    manager->HostLobby();
    // The lobby has to be hosted before these objects are spawned into it. A template that cannot
    // be instantiated is skipped and the others still go out.
    for (const std::string* name : {&MapButton, &StartButtonMulti})
        if (GameObject* button = manager->InstantiateSpawnable(*name)) manager->Spawn(*button);
    if (GameObject* named = manager->InstantiateSpawnable(GameNameTemplate)) {
        // The name is set before Spawn, so the object already carries it when it is spawned.
        if (auto* game = named->GetComponent<LobbyGameName>()) game->SetNetworkgameName(HostName);
        manager->Spawn(*named);
    }
}

// Moves a joiner from the game list to the lobby: the search stops, the list is emptied and
// closed, and the panel the host uses opens in its joiner form.
void MenuScript::Joined() {
    world().log.Debug("TRY");
    ForgetPlayerNames();
    if (auto* d = Discovery()) d->Stop();
    if (GameObject* j = JoinMenu.get())
        if (auto* list = j->GetComponent<JoinMenuScript>()) list->RemoveSpawn();
    if (GameObject* j = JoinMenu.get()) j->SetActive(false);
    if (GameObject* h = HostMenu.get()) h->SetActive(true);
    menuId = kLobby;
    // A joiner sees what it can use: no name field, no Create, no Start; the game's name (the
    // beacon's, or the address typed until the host's is known) and the wait for the host.
    SetInteractable(HostnameInputfield.get(), false);
    SetInteractable(CreateButton.get(), false);
    ShowLobbyRole(false);
    ShowGameName(HostName);
}

void MenuScript::GameFound(const std::string& data, const std::string& address, bool sameVersion, int players,
                           int playerLimit) {
    // HostName follows the latest game found, until joinChosen replaces it with the chosen one;
    // Joined shows the value it holds by then.
    HostName = data;
    if (GameObject* j = JoinMenu.get())
        if (auto* list = j->GetComponent<JoinMenuScript>())
            list->GameFound(data, address, sameVersion, players, playerLimit);
}

void MenuScript::OpenPrivacyPolicy() { world().app.OpenURL(privacyPolicyUrl); }

}  // namespace lf
