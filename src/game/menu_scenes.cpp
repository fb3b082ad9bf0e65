/*
 * Builds the logo, start-up and menu scenes by creating their objects in code and wiring their
 * components together. RegisterMenuScenes hands the three scene builders to the world, along with
 * the template for a row of the game list. In the menu, a single MenuScript is the hub: the panel
 * builders send button presses to it through OnMenu and store the objects it has to show, hide or
 * read in its fields. BuildMenu therefore creates that script before any panel, and builds the
 * loading screen after them so that it draws on top. The buttons an autopilot needs are gathered
 * along the way and handed over at the end.
 */
#include "game/menu_scenes.h"

#include "extras/fondo_script.h"
#include "menu/backdrop_cover.h"
#include "extras/nubescript.h"
#include "extras/out_of_step_animation.h"
#include "game/options_builder.h"
#include "game/ui_kit.h"
#include "menu/button_disabler.h"
#include "menu/change_text.h"
#include "menu/difficulty_choice.h"
#include "menu/image_changer.h"
#include "menu/loader.h"
#include "autopilot/menu_autopilot.h"
#include "menu/logoappear.h"
#include "menu/maps_cointainer.h"
#include "menu/menu_script.h"
#include "menu/options_panel.h"
#include "menu/resolution_setter.h"
#include "menu/selection_button.h"
#include "menu/selection_lock_note.h"
#include "menu/splash_receiver.h"
#include "menu/sprite_changer.h"
#include "menu/vertical_stack.h"
#include "menu/warmup_script.h"
#include "net/button_server_script.h"
#include "net/join_menu_script.h"
#include "net/lobby_player_count.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "net/start_button_script.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/platform_features.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/sound_names.h"

namespace lf {

namespace {

using namespace ui_kit;

// RegisterGameEntry registers the template under this name and BuildJoinList gives the same name
// to the join list, so both must keep using this constant.
constexpr const char* kGameEntryTemplate = "GameEntry";
constexpr int kMaxAddressLength = 64;  // "a.b.c.d:port" or a computer's name with a port
// Anchors are fractions of the parent with y pointing up, and the offset places the element's
// centre. An element hung from the top edge, {0.5, 1}, therefore has a negative y offset, and one
// standing on the bottom edge a positive one.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
const Color kNotice = Color::Hex(0xE8B04AFF);  // messages the player should read: gold
const Color kHint = Color::Hex(0xB8A888FF);

// The size is half the visible height: 5.625 shows 11.25 world units, which is exactly the height
// of the menu backdrop. The camera is returned so that the logo and start-up scenes can replace
// the background colour.
Camera& MakeCamera(World& world, float orthographicSize) {
    GameObject& o = world.CreateObject("Main Camera");
    o.transform().localPosition = {0.0f, 10.0f, 0.0f};
    auto& camera = o.AddComponent<Camera>();
    camera.orthographicSize = orthographicSize;
    camera.backgroundColor = Color::Hex(0x0B0B10FF);
    camera.useLightMap = false;
    return camera;
}

// A flat sprite lying on the play field.
GameObject& MakeFlatSprite(World& world, const std::string& name, const std::string& sprite, glm::vec3 at,
                           glm::vec2 size, int order) {
    GameObject& o = world.CreateObject(name);
    o.transform().localPosition = at;
    // The quarter turn about x lays the sprite in the x-z plane, under the camera at y = 10.
    // Positions therefore use x and z for the place on the screen and y only for a small height
    // above the field.
    o.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = sprite;
    s.size = size;
    s.sortingOrder = order;
    return o;
}

// A panel that shows and hides with the interface animations.
RectTransform& MakeAnimatedPanel(World& world, const std::string& name, GameObject* canvas, glm::vec2 size) {
    // The CanvasGroup and Animator go on the panel's root object, so that one animation covers the
    // panel with all its children. BuildLoading repeats this pair by hand, because its screen is
    // stretched over the canvas instead of having a fixed size.
    RectTransform& panel = MakePanel(world, name, canvas, kCenter, size);
    panel.gameObject().AddComponent<CanvasGroup>();
    panel.gameObject().AddComponent<Animator>().animationSet = "ui_panel";
    return panel;
}

// --- the living background: slideshow with lightning, clouds, birds

void BuildScenery(World& world) {
    // The layers are set by sorting order: the backdrop at -10, clouds at -5 and birds at -4. A
    // new piece of scenery needs an order above -10 to show in front of the slideshow.
    GameObject& fondo = MakeFlatSprite(world, "Fondo", "menu/background_1", {0, 0, 0}, {20.0f, 11.25f}, -10);
    auto& slideshow = fondo.AddComponent<FondoScript>();
    slideshow.fondo1 = "menu/background_1";
    slideshow.fondo2 = "menu/background_2";
    slideshow.fondo3 = "menu/background_3";
    slideshow.fondo4 = "menu/background_4";
    slideshow.TiempoFondos = 420;
    slideshow.RandomFondos = 300;
    fondo.AddComponent<Animator>().animationSet = "menu_scenery";
    fondo.AddComponent<BackdropCover>().designSize = {20.0f, 11.25f};  // 16:9, the camera's height

    struct Cloud {
        glm::vec3 at;
        bool left;
        float speed;
    } clouds[] = {{{-6, 0.1f, 3.6f}, false, 8.0f}, {{4, 0.1f, 2.4f}, true, 6.0f}, {{9, 0.1f, 4.2f}, true, 10.0f}};
    for (const Cloud& c : clouds) {
        GameObject& cloud = MakeFlatSprite(world, "Nube", "menu/cloud_1", c.at, {4.0f, 1.5f}, -5);
        auto& body = cloud.AddComponent<RigidBody>();
        body.mass = 1.0f;
        auto& drift = cloud.AddComponent<nubescript>();
        drift.nube1 = "menu/cloud_1";
        drift.nube2 = "menu/cloud_2";
        drift.izq = c.left;
        drift.speed = c.speed;
    }
    for (glm::vec3 at : {glm::vec3(-3.5f, 0.2f, 2.0f), glm::vec3(-2.6f, 0.2f, 2.5f), glm::vec3(5.5f, 0.2f, 1.4f)}) {
        GameObject& bird = MakeFlatSprite(world, "Pajaro", "menu/bird_0", at, {0.6f, 0.22f}, -4);
        bird.AddComponent<Animator>().animationSet = "menu_scenery";
        bird.AddComponent<PajaroScript>();
    }
}

// --- the panels

// The buttons the autopilot presses (with --bot), gathered while the panels are built.
struct AutopilotButtons {
    // BuildIntro sets this one and BuildSelection the other four. They stay null until then, so
    // both builders must have run before BuildMenu copies them into the autopilot.
    GameObject* singlePlayer = nullptr;
    GameObject* mage = nullptr;
    GameObject* archer = nullptr;
    GameObject* castle = nullptr;
    GameObject* play = nullptr;
};

// Turns an action on the menu script into a click handler. The handler is stored in a button and
// runs long after the builder has returned, so it holds a Ref and looks the script up at each
// press; if the Ref yields null, the press does nothing. The action is copied in too, so it must
// not capture a builder's locals by reference.
template <class Fn>
std::function<void()> OnMenu(MenuScript& menu, Fn fn) {
    Ref<MenuScript> ref(&menu);
    return [ref, fn] {
        if (MenuScript* m = ref.get()) fn(*m);
    };
}

// Builds the first panel from a table of captions and MenuScript methods, so a new entry needs
// only a new row there. Rows that the platform lacks are skipped without leaving a gap.
void BuildIntro(World& world, GameObject* canvas, MenuScript& menu, AutopilotButtons& pressed) {
    RectTransform& panel = MakeAnimatedPanel(world, "IntroMenu", canvas, {520, 560});
    GameObject* p = &panel.gameObject();
    Label& title = MakeLabel(world, "Title", p, "LANTERNFALL", 58, {0.5f, 1.0f}, {500, 90}, {0, -70});
    title.bold = true;
    title.wrap = false;
    MakeLabel(world, "Subtitle", p, "Hold the castle until the last lantern falls", 20, {0.5f, 1.0f}, {480, 30}, {0, -130});
    struct Entry {
        const char* name;
        const char* caption;
        void (MenuScript::*handler)();
    } entries[] = {{"SinglePlayer", "Single player", &MenuScript::SingleplayerPressed},
                   {"Multiplayer", "Multiplayer", &MenuScript::MultiplayerPressed},
                   {"Options", "Options", &MenuScript::OptionsPressed},
                   {"Exit", "Exit", &MenuScript::ExitPressed}};
    // The rows hang from the panel's top edge, 78 units apart. Each button is 64 high, which
    // leaves 14 between them: four entries sit at -200, -278, -356 and -434.
    float y = -200.0f;
    for (const Entry& e : entries) {
        // The skip comes before the step of y, so a missing Exit leaves y at -434, its own row,
        // for the notice below.
        if (e.handler == &MenuScript::ExitPressed && !platform_features::kExitButton) continue;
        // The method pointer is copied into the handler because the table is a local array that is
        // gone by the time a button is pressed.
        Button& b = MakeButton(world, e.name, p, e.caption, {0.5f, 1.0f}, {340, 64}, {0, y},
                               OnMenu(menu, [h = e.handler](MenuScript& m) { (m.*h)(); }));
        if (e.handler == &MenuScript::SingleplayerPressed) pressed.singlePlayer = &b.gameObject();
        y -= 78.0f;
    }
    if constexpr (!platform_features::kLanPlay) {
        // In the place of the missing Exit button, shown once Multiplayer is pressed.
        Label& notice = MakeLabel(world, "DesktopOnlyNotice", p, "Multiplayer needs the desktop game.", 22,
                                  {0.5f, 1.0f}, {480, 40}, {0, y - 12.0f});
        // The notice is placed from the y left over by the loop: without an Exit button that is
        // -434 - 12 = -446. With one, y would be -512 and the notice at -524, on top of the
        // privacy button, so this position relies on Exit being absent wherever LAN play is.
        notice.color = Color::Hex(0xE8B04AFF);
        notice.gameObject().SetActive(false);
        menu.DesktopOnlyNotice = &notice.gameObject();
    }
    // Anchored to the bottom edge, so it does not move with the number of rows above. Its top is
    // 52 units from the bottom, or -508 from the top of the 560-high panel; the fourth row ends at
    // -466.
    MakeButton(world, "Privacy", p, "Privacy policy", {0.5f, 0.0f}, {220, 36}, {0, 34},
               OnMenu(menu, [](MenuScript& m) { m.OpenPrivacyPolicy(); }), Color::Hex(0x5A4A3AFF));
    menu.introMenu = p;
}

void BuildMultiplayerChoice(World& world, GameObject* canvas, MenuScript& menu) {
    RectTransform& panel = MakeAnimatedPanel(world, "MultiplayerMenu", canvas, {480, 400});
    GameObject* p = &panel.gameObject();
    MakeLabel(world, "Title", p, "Play together", 40, {0.5f, 1.0f}, {440, 70}, {0, -60}).bold = true;
    // Why the last join ended, when it did not end by the player's own Back.
    Label& joinMessage = MakeLabel(world, "JoinMessage", p, "", 22, {0.5f, 1.0f}, {440, 56}, {0, -118});
    // The label starts empty, and the menu script gets its object so that a reason can be written
    // into it later.
    joinMessage.color = kNotice;
    menu.JoinMessage = &joinMessage.gameObject();
    MakeButton(world, "Host", p, "Host a game", kCenter, {320, 64}, {0, 30}, OnMenu(menu, [](MenuScript& m) { m.HostPressed(); }));
    MakeButton(world, "Join", p, "Join a game", kCenter, {320, 64}, {0, -50}, OnMenu(menu, [](MenuScript& m) { m.JoinPressed(); }));
    MakeButton(world, "Back", p, "Back", {0.5f, 0.0f}, {200, 52}, {0, 50}, OnMenu(menu, [](MenuScript& m) { m.BackPressed(); }),
               Color::Hex(0x5A4A3AFF)).backAction = true;
    menu.multiplayerMenu = p;
}

void BuildSelection(World& world, GameObject* canvas, MenuScript& menu, AutopilotButtons& pressed) {
    RectTransform& panel = MakeAnimatedPanel(world, "SelectionMenu", canvas, {900, 560});
    GameObject* p = &panel.gameObject();
    // The container sits on the panel itself. It recolours the choices through refresh below and
    // receives the Play button near the end of this function, once that button exists.
    auto& container = p->AddComponent<MapsCointainer>();
    Ref<MapsCointainer> containerRef(&container);
    MakeLabel(world, "Title", p, "Choose your hero and the map", 36, {0.5f, 1.0f}, {860, 60}, {0, -50}).bold = true;

    // Map preview and its caption, refreshed after every map choice.
    RectTransform& preview = CreateUiElement(world, "MapPreview", p);
    // The caption shares this anchor. The preview reaches 90 units below it, and the caption,
    // centred at -115 and 40 high, starts at -95, so the two stay 5 units apart. Resizing the
    // preview means moving the caption as well.
    preview.Anchor({0.72f, 0.55f}, {320, 180});
    auto& previewImage = preview.gameObject().AddComponent<Image>();
    previewImage.sprite = "menu/background_1";
    auto& imageChanger = preview.gameObject().AddComponent<ImageChanger>();
    imageChanger.sprite1 = "menu/background_1";
    imageChanger.sprite2 = "menu/map_burgh";
    Label& caption = MakeLabel(world, "MapName", p, "Castle", 26, {0.72f, 0.55f}, {320, 40}, {0, -115});
    auto& texts = caption.gameObject().AddComponent<ChangeText>();
    texts.Texto1 = "Castle";
    texts.Texto2 = "Burgh (coming soon)";
    auto& detect = caption.gameObject().AddComponent<DetectSelectedMap>();
    Ref<ImageChanger> imageRef(&imageChanger);
    Ref<DetectSelectedMap> detectRef(&detect);
    // Captures the three Refs by value, since each choice button keeps its own copy after this
    // function returns. All three updates run after every choice, for a hero as well as for a map,
    // so that the colours, the picture and the caption cannot drift apart.
    auto refresh = [containerRef, imageRef, detectRef] {
        if (auto* c = containerRef.get()) c->UpdateColors();
        if (auto* i = imageRef.get()) i->Change();
        if (auto* d = detectRef.get()) d->Detection();
    };

    // Makes one hero or map button and returns its object. It captures this function's locals by
    // reference and so may only be called here; the click handler inside copies what it needs
    // instead. The same id goes to the handler and to the SelectionButton, so the choice that is
    // stored and the button that lights up agree.
    auto choice = [&](const char* name, const char* label, bool isMap, int id, glm::vec2 at) -> GameObject* {
        Button& b = MakeButton(world, name, p, label, {0.28f, 0.5f}, {200, 60}, at,
                               OnMenu(menu, [isMap, id, refresh](MenuScript& m) {
                                   if (isMap)
                                       m.MapPressed(id);
                                   else
                                       m.CharacterPressed(id);
                                   refresh();  // after the store was written
                               }),
                               Color::White());
        auto& s = b.gameObject().AddComponent<SelectionButton>();
        s.MapNotChar = isMap;
        s.iD = id;
        s.selected = Color::Hex(0xE8B04AFF);
        s.unselected = Color::Hex(0x6A5A4AFF);
        return &b.gameObject();
    };
    MakeLabel(world, "HeroLabel", p, "Hero", 24, {0.28f, 0.5f}, {420, 36}, {0, 150});
    // Hero ids are not consecutive: they follow the portraits of the loading screen, where 0 is
    // the mage, 1 the warrior and 2 the archer. The warrior has no button here, so the archer must
    // stay 2.
    pressed.mage = choice("Mage", "Mage", false, 0, {-110, 95});
    pressed.archer = choice("Archer", "Archer", false, 2, {110, 95});
    MakeLabel(world, "MapLabel", p, "Map", 24, {0.28f, 0.5f}, {420, 36}, {0, 15});
    pressed.castle = choice("Castle", "Castle", true, 0, {-110, -40});
    // Map id 1 is the value MapFileFor turns into the Burgh map. The returned object is dropped
    // because the autopilot only uses the castle button.
    choice("Burgh", "Burgh", true, 1, {110, -40});

    Button& play = MakeButton(world, "Play", p, "Play", {0.72f, 0.0f}, {240, 70}, {0, 70},
                              OnMenu(menu, [](MenuScript& m) { m.StartPressed(); }), Color::Hex(0x4A9A5AFF));
    play.gameObject().AddComponent<ButtonDisabler>();
    // Why Play is grey, beside it.
    Label& lockNote = MakeLabel(world, "PlayLockNote", p, "", 19, {0.72f, 0.0f}, {340, 52}, {0, 134});
    lockNote.wrap = true;
    lockNote.color = Color::Hex(0xE8D9B0FF);
    lockNote.gameObject().AddComponent<SelectionLockNote>();
    // The difficulty the match is played at, between Back and Play: the Options panel's own.
    MakeLabel(world, "DifficultyLabel", p, "Difficulty", 18, {0.5f, 0.0f}, {140, 28}, {-15, 114});
    // Created with an empty handler, because the DifficultyChoice that handles the press can only
    // be added once the button exists. The bottom row is tight: on the 900-wide panel Back spans
    // 152 to 352, this button 365 to 505 and Play 528 to 768, which is why it sits 15 units left
    // of the middle.
    Button& difficulty = MakeButton(world, "Difficulty", p, "Normal", {0.5f, 0.0f}, {140, 56}, {-15, 70}, {},
                                    Color::Hex(0x6A5A4AFF));
    auto& difficultyChoice = difficulty.gameObject().AddComponent<DifficultyChoice>();
    // The child is looked up by name and used without a check, so MakeButton must go on naming its
    // caption object "Text".
    difficultyChoice.caption = difficulty.gameObject().FindChild("Text")->GetComponent<Label>();
    difficulty.onClick.AddListener([choice = Ref<DifficultyChoice>(&difficultyChoice)] {
        if (DifficultyChoice* c = choice.get()) c->Toggle();
    });
    container.StartButton = &play.gameObject();
    pressed.play = &play.gameObject();
    MakeButton(world, "Back", p, "Back", {0.28f, 0.0f}, {200, 56}, {0, 70},
               OnMenu(menu, [](MenuScript& m) { m.BackPressed(); }), Color::Hex(0x5A4A3AFF)).backAction = true;
    menu.selectionMenu = p;
}

// Builds one panel for both the host and a joiner. Parts that differ go into the menu script's
// hostOnly and joinerOnly lists or to the player counter; anything in neither place, such as the
// title and Back, is common to both.
void BuildLobby(World& world, GameObject* canvas, MenuScript& menu) {
    RectTransform& panel = MakeAnimatedPanel(world, "HostMenu", canvas, {900, 560});
    GameObject* p = &panel.gameObject();
    MakeLabel(world, "Title", p, "Lobby", 40, {0.5f, 1.0f}, {860, 60}, {0, -50}).bold = true;
    Label& count = MakeLabel(world, "PlayerCount", p, "", 24, {1.0f, 1.0f}, {240, 40}, {-150, -50});
    count.alignment = TextAlign::MiddleRight;
    count.color = kNotice;
    auto& counter = count.gameObject().AddComponent<LobbyPlayerCount>();

    // A rim around the field, as around every panel.
    InputField& field = MakeInputField(world, "HostName", p, "Your game's name", {0.5f, 1.0f}, {420, 56}, {-110, -120});
    // Uses the limit of the network discovery itself, so the field and the discovery cannot
    // disagree about how long a game's name may be.
    field.characterLimit = OverridenNetworkDiscovery::kMaxNameLength;
    Button& create = MakeButton(world, "Create", p, "Create", {0.5f, 1.0f}, {200, 56}, {230, -120},
                                OnMenu(menu, [](MenuScript& m) { m.CreatePressed(); }), Color::Hex(0x4A9A5AFF));

    // A joiner sees the game's name where the host has its field and Create.
    Label& gameName = MakeLabel(world, "GameName", p, "", 32, {0.5f, 1.0f}, {820, 56}, {0, -120});
    gameName.bold = true;
    gameName.wrap = false;
    // ... and, where the host's Start is, the wait for the host and what may hold its own pick.
    RectTransform& waiting = CreateUiElement(world, "Waiting", p);
    // Takes its place from the Start button's own constants, so the waiting text stays where that
    // button appears if it is moved.
    waiting.Anchor({0.5f, 1.0f}, {320, 90}, {StartButtonScript::kPositionX, StartButtonScript::kPositionY});
    Label& waitingText = MakeLabel(world, "WaitingText", &waiting.gameObject(), "Waiting for the host to start", 21,
                                   kCenter, {320, 40}, {0, 12});
    waitingText.wrap = false;
    waitingText.color = kNotice;
    Label& ownPick = MakeLabel(world, "OwnPickNote", &waiting.gameObject(), "", 16, {0.5f, 0.0f}, {320, 44}, {0, -4});
    ownPick.wrap = true;
    ownPick.gameObject().AddComponent<SelectionLockNote>();
    menu.JoinedGameName = &gameName.gameObject();
    menu.joinerOnly = {&gameName.gameObject()};
    // The rim is an object of its own, found by the field's name plus "Rim". It has to be listed
    // beside the field, or a joiner would still see an empty frame; renaming the field means
    // changing this lookup too.
    GameObject* fieldRim = p->FindChild("HostNameRim");
    menu.hostOnly = {&field.gameObject(), fieldRim, &create.gameObject()};

    Label& hint = MakeLabel(world, "Hint", p, "Friends on this network find your game under \"Join a game\"", 20,
                            {0.5f, 1.0f}, {820, 30}, {0, -172});
    hint.color = kHint;
    // The counter was added before these labels existed, so it is completed here. It takes the
    // host's hint from the label's text, which keeps that sentence in one place, and holds the
    // other two wordings for a joiner.
    counter.hint = &hint.gameObject();
    counter.hostHint = hint.text;
    counter.joinedHint = "Pick your hero on your own button; the host picks the map and starts";
    counter.joiningHint = "Asking the host to let you in";
    counter.joinedOnly = &waiting.gameObject();
    waiting.gameObject().SetActive(false);  // until a join is in
    // An empty area with no field pointing to it: other code can only reach it by this shared
    // name, so the name must not change here alone.
    RectTransform& buttons = CreateUiElement(world, object_name::kCharactersButtonsHere, p);
    buttons.Anchor(kCenter, {820, 200}, {0, 0});
    MakeButton(world, "Back", p, "Back", {0.5f, 0.0f}, {200, 56}, {-300, 60},
               OnMenu(menu, [](MenuScript& m) { m.BackPressed(); }), Color::Hex(0x5A4A3AFF)).backAction = true;
    menu.HostMenu = p;
    menu.HostnameInputfield = &field.gameObject();
    menu.CreateButton = &create.gameObject();
}

// Builds the panel for joining, either from the list of found games or by a typed address. The
// address button talks to the JoinMenuScript on this panel, while Back goes to the menu script
// like the other panels' Back buttons.
void BuildJoinList(World& world, GameObject* canvas, MenuScript& menu) {
    RectTransform& panel = MakeAnimatedPanel(world, "JoinMenu", canvas, {660, 640});
    GameObject* p = &panel.gameObject();
    MakeLabel(world, "Title", p, "Join a game", 34, {0.5f, 1.0f}, {600, 60}, {0, -45}).bold = true;

    // Joining by address, for networks where the games' announcements do not arrive.
    InputField& address = MakeInputField(world, "Address", p, "address or address:port", {0.5f, 1.0f},
                                         {400, 56}, {-95, -110});
    address.characterLimit = kMaxAddressLength;
    Label& addressMessage = MakeLabel(world, "AddressMessage", p, "", 20, {0.5f, 1.0f}, {600, 48}, {0, -166});
    addressMessage.color = kNotice;
    Label& listTitle = MakeLabel(world, "ListTitle", p, "Games on your network", 24, {0.5f, 1.0f}, {600, 36}, {0, -212});
    listTitle.color = kHint;
    RectTransform& layout = CreateUiElement(world, "Layout", p);
    // The area is 360 high and centred at -420, so it runs from -240 to -600. That leaves 10 units
    // under the list's title and 40 above the panel's lower edge.
    layout.Anchor({0.5f, 1.0f}, {520, 360}, {0, -420});
    layout.gameObject().AddComponent<VerticalStack>();
    // Back is a child of the stacked area here, not of the panel as elsewhere, and the list gets a
    // pointer to it below.
    Button& back = MakeButton(world, "Back", &layout.gameObject(), "Back", kCenter, {200, 56}, {0, 0},
                              OnMenu(menu, [](MenuScript& m) { m.BackPressed(); }), Color::Hex(0x5A4A3AFF));
    auto& list = p->AddComponent<JoinMenuScript>();
    list.Layout = &layout.gameObject();
    back.backAction = true;
    list.BackButton = &back.gameObject();
    list.ButtonTemplate = kGameEntryTemplate;
    list.AddressField = &address.gameObject();
    list.AddressMessage = &addressMessage.gameObject();
    // This handler calls the list and not the menu, so OnMenu does not fit. The Ref does the same
    // job: a press does nothing once the list can no longer be reached.
    Ref<JoinMenuScript> listRef(&list);
    MakeButton(world, "JoinAddress", p, "Join", {0.5f, 1.0f}, {160, 56}, {220, -110},
               [listRef] {
                   if (JoinMenuScript* l = listRef.get()) l->JoinByAddress();
               },
               Color::Hex(0x4A9A5AFF));
    menu.JoinMenu = p;
}

// Builds the full-screen cover and, apart from it, the object that loads the match. Both start
// inactive and both are handed to the menu script.
void BuildLoading(World& world, GameObject* canvas, MenuScript& menu) {
    RectTransform& screen = CreateUiElement(world, "LoadingScreen", canvas);
    screen.Stretch();
    GameObject* s = &screen.gameObject();
    s->AddComponent<Image>().color = Color::Hex(0x0B0B10FF);  // covers the menu while the match loads
    s->AddComponent<CanvasGroup>();
    s->AddComponent<Animator>().animationSet = "ui_panel";
    RectTransform& portrait = CreateUiElement(world, "Hero", s);
    portrait.Anchor(kCenter, {200, 200}, {0, 90});
    auto& portraitImage = portrait.gameObject().AddComponent<Image>();
    portraitImage.sprite = "hero_mage_idle";
    auto& changer = portrait.gameObject().AddComponent<SpriteChanger>();
    // The fields are numbered like the hero ids of the selection panel, so their order must match
    // those ids.
    changer.Char0 = "hero_mage_idle";
    changer.Char1 = "hero_warrior_idle";
    changer.Char2 = "hero_archer_idle";
    MakeLabel(world, "Loading", s, "Lighting the lanterns...", 30, kCenter, {700, 50}, {0, -40});
    // The bar sits in a rim so that its empty part reads on the dark screen.
    RectTransform& barRim = CreateUiElement(world, "ProgressBarRim", s);
    // The rim is 8 units larger than the bar each way, which shows as a border of 4 on every side.
    // It is created before the bar because later siblings draw over earlier ones.
    barRim.Anchor(kCenter, {648, 36}, {0, -100});
    barRim.gameObject().AddComponent<Image>().color = Color::Hex(0x8A6A3AFF);
    Slider& bar = MakeBar(world, "ProgressBar", s, kCenter, {640, 28}, {0, -100}, Color::Hex(0xFFC878FF));
    s->SetActive(false);
    menu.LoadingScreen = s;

    // This is a root object and not a child of the screen, so showing the screen does not wake it;
    // each has to be activated separately.
    GameObject& loader = world.CreateObject("Loader");
    loader.AddComponent<Loader>().ProgressBar = &bar.gameObject();
    loader.SetActive(false);
    menu.Loader = &loader;
}

// Registers how to make one row of the join list. It is called once from RegisterMenuScenes and
// not from BuildMenu, which runs again on each visit to the menu. The row is made without a parent
// and with empty texts, so whoever creates it must place it and fill it in.
void RegisterGameEntry(World& world) {
    world.templates.Register(kGameEntryTemplate, [](World& w) -> GameObject& {
        RectTransform& rt = CreateUiElement(w, kGameEntryTemplate, nullptr);
        rt.Anchor({0.5f, 1.0f}, {480, 64});
        GameObject& o = rt.gameObject();
        auto& image = o.AddComponent<Image>();
        image.sprite = "menu/button";
        image.type = ImageType::Sliced;
        image.sliceBorder = 16.0f;
        image.color = Color::Hex(0x8A6A3AFF);
        auto& button = o.AddComponent<Button>();
        auto& entry = o.AddComponent<ButtonServerScript>();
        Ref<ButtonServerScript> ref(&entry);
        button.onClick.AddListener([ref] {
            if (auto* e = ref.get()) e->OnClick();
        });
        MakeLabel(w, "Caption", &o, "", 26, {0.5f, 0.5f}, {460, 60});
        // Second label: "different version" on a game this one cannot join.
        Label& note = MakeLabel(w, "Note", &o, "", 18, {1.0f, 0.5f}, {170, 30}, {-95, 0});
        note.alignment = TextAlign::MiddleRight;
        return o;
    });
}

void BuildNetworkManager(World& world) {
    // The manager outlives the menu scene. Without this check, coming back from a match would
    // create a second one beside the first.
    if (world.Find(object_name::kNetworkManager) != nullptr) return;  // kept from an earlier visit
    GameObject& o = world.CreateObject(object_name::kNetworkManager);
    auto& manager = o.AddComponent<MyNetworkManager>();
    // These are only names: the templates themselves are registered elsewhere, as
    // RegisterMatchLinkTemplate does for the match link. A networked object needs both the
    // registration and its entry here, on every peer.
    manager.spawnTemplates = {template_name::kPlayer, template_name::kCharacterButton, template_name::kMapButton,
                              template_name::kStartButton, template_name::kGameName, template_name::kMatchLink};
    o.AddComponent<OverridenNetworkDiscovery>();
}

// Builds the whole menu scene. The order matters in three places: the controller comes before the
// panels that write into its script, the loading screen after everything it has to cover, and the
// autopilot after the buttons it is given.
void BuildMenu(World& world, bool bot) {
    MakeCamera(world, 5.625f);
    BuildScenery(world);
    BuildNetworkManager(world);

    GameObject& controller = world.CreateObject(object_name::kController);
    auto& menu = controller.AddComponent<MenuScript>();
    menu.VersionID = "v1.0";
    menu.MapButton = "MapButton";
    menu.StartButtonMulti = "StartButton";
    menu.GameNameTemplate = template_name::kGameName;
    auto& music = controller.AddComponent<AudioSource>();
    music.clip = sound_name::kMenuMusic;
    music.loop = true;
    music.category = SoundCategory::Music;
    music.playOnAwake = true;

    GameObject& canvas = MakeCanvas(world, "MenuCanvas", 0);
    AutopilotButtons pressed;
    BuildIntro(world, &canvas, menu, pressed);
    OptionsPanel& options = BuildOptionsPanel(world, &canvas);
    // The options panel is built elsewhere and knows nothing of this menu, so its closing is
    // reported back through this callback.
    options.onClosed = OnMenu(menu, [](MenuScript& m) { m.OptionsClosed(); });
    menu.optionMenu = &options.gameObject();
    BuildMultiplayerChoice(world, &canvas, menu);
    BuildSelection(world, &canvas, menu, pressed);
    BuildLobby(world, &canvas, menu);
    BuildJoinList(world, &canvas, menu);
    Label& version = MakeLabel(world, "Version", &canvas, "", 18, {1.0f, 0.0f}, {160, 30}, {-90, 24});
    menu.VersionText = &version.gameObject();
    BuildLoading(world, &canvas, menu);  // last: it covers everything above

    // The black cover that the reveal lifts.
    GameObject& splashCanvas = MakeCanvas(world, "SplashCanvas", 100);
    RectTransform& negro = CreateUiElement(world, "Negro", &splashCanvas);
    negro.Stretch();
    negro.gameObject().AddComponent<Image>().color = Color::Black();
    negro.gameObject().AddComponent<CanvasGroup>();
    negro.gameObject().AddComponent<Animator>().animationSet = "menu_blackout";
    auto& splash = world.CreateObject("Splash").AddComponent<SplashReceiver>();
    splash.Negro = &negro.gameObject();
    splash.Controller = &controller;

    world.CreateObject("Warmup").AddComponent<warmupScript>();

    // The button pointers are gathered on every run, but the autopilot component exists only when
    // the flag is set, so a normal menu has nothing pressing its buttons.
    if (bot) {
        auto& autopilot = controller.AddComponent<MenuAutopilot>();
        autopilot.singlePlayerButton = pressed.singlePlayer;
        autopilot.mageButton = pressed.mage;
        autopilot.archerButton = pressed.archer;
        autopilot.castleButton = pressed.castle;
        autopilot.playButton = pressed.play;
    }
}

void BuildLogo(World& world) {
    MakeCamera(world, 5.625f).backgroundColor = Color::Black();
    GameObject& canvas = MakeCanvas(world, "LogoCanvas", 0);
    RectTransform& logo = CreateUiElement(world, "Logo", &canvas);
    logo.Anchor(kCenter, {640, 360});
    logo.gameObject().AddComponent<Image>().sprite = "menu/logo";
    auto& fade = logo.gameObject().AddComponent<logoappear>();
    // Both colours are white and differ only in alpha, so the fade changes how visible the logo is
    // and leaves its own colours alone.
    fade.inviColor = Color{1, 1, 1, 0};
    fade.showColor = Color{1, 1, 1, 1};
    fade.timeToShow = 0.35f;
    fade.timeWait = 1.2f;
    fade.timeToHide = 0.3f;
}

// Builds a black scene whose only working part is the ResolutionSetter. The platform decides at
// compile time whether it may change the resolution.
void BuildStartUp(World& world) {
    MakeCamera(world, 5.625f).backgroundColor = Color::Black();
    auto& setter = world.CreateObject("ResolutionSetter").AddComponent<ResolutionSetter>();
#ifdef __ANDROID__
    setter.applyResolution = true;
#else
    // On a desktop the window keeps the size and mode the player chose.
    setter.applyResolution = false;
#endif
}

}  // namespace

// Only registers: nothing is built until a scene is loaded. The row template goes in here too, so
// it exists before any menu can ask for it.
void RegisterMenuScenes(World& world, bool bot) {
    RegisterGameEntry(world);
    world.scenes.Register({"Logo", scene_name::kLogoBuildIndex, BuildLogo, nullptr});
    world.scenes.Register({"StartUp", scene_name::kStartUpBuildIndex, BuildStartUp, nullptr});
    // The flag is captured by value because the builder runs after this function has returned, and
    // again on each later visit to the menu.
    world.scenes.Register({scene_name::kMenu, 3, [bot](World& w) { BuildMenu(w, bot); }, nullptr});
}

}  // namespace lf
