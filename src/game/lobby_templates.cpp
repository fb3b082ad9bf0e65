#include "game/lobby_templates.h"

#include "game/ui_kit.h"
#include "menu/selection_lock_note.h"
#include "net/character_multiplayer_button.h"
#include "net/lobby_game_name.h"
#include "net/map_button_script.h"
#include "net/start_button_script.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

namespace {
// The menu's look (game/ui_kit.h): bronze buttons with light text, green for the start.
constexpr const char* kButtonSprite = "menu/button";
const Color kCaptionColor = Color::Hex(0xE8D9B0FF);
const Color kBronze = Color::Hex(0x8A6A3AFF);
const Color kReady = Color::Hex(0x4A9A5AFF);    // the start button when the match can start
const Color kBlocked = Color::Hex(0x9A3A32FF);  // ... and when it cannot
const Color kRemoveTint = Color::Hex(0x7A2A24FF);  // the host's Remove on another player's button

// A rectangle with the menu's button picture and a Button on it, placed in the lobby panel by
// `anchor` and `position` (the start button's position is its own rule, relative to the top).
Button& MakeButtonRoot(World& world, const char* name, glm::vec2 size, glm::vec2 anchor, glm::vec2 position) {
    RectTransform& rect = CreateUiElement(world, name, nullptr);
    rect.Anchor(anchor, size, position);
    auto& image = rect.gameObject().AddComponent<Image>();
    image.sprite = kButtonSprite;
    image.type = ImageType::Sliced;
    image.sliceBorder = 16.0f;
    image.color = kBronze;
    return rect.gameObject().AddComponent<Button>();
}

Label& AddCaption(World& world, GameObject& parent, const char* text, int fontSize = 36) {
    RectTransform& rect = CreateUiElement(world, "Caption", &parent);
    rect.Stretch();
    auto& label = rect.gameObject().AddComponent<Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.alignment = TextAlign::MiddleCenter;
    label.wrap = false;
    label.color = kCaptionColor;
    label.raycastTarget = false;
    return label;
}

GameObject& BuildCharacterButton(World& world) {
    Button& button = MakeButtonRoot(world, template_name::kCharacterButton, {150.0f, 170.0f}, {0.5f, 0.5f}, {0.0f, 0.0f});
    GameObject& root = button.gameObject();
    // The first child shows the portrait.
    RectTransform& portrait = CreateUiElement(world, "Portrait", &root);
    portrait.Stretch({12.0f, 12.0f}, {12.0f, 12.0f});
    auto& picture = portrait.gameObject().AddComponent<Image>();
    picture.raycastTarget = false;
    // The player's name under the button.
    RectTransform& name = CreateUiElement(world, "Name", &root);
    name.Anchor({0.5f, 0.0f}, {220.0f, 34.0f}, {0.0f, -22.0f});
    auto& nameLabel = name.gameObject().AddComponent<Label>();
    nameLabel.fontSize = 22;
    nameLabel.bold = true;
    nameLabel.alignment = TextAlign::MiddleCenter;
    nameLabel.wrap = false;
    nameLabel.color = kCaptionColor;
    nameLabel.raycastTarget = false;
    auto& script = root.AddComponent<CharacterMultiplayerButton>();
    script.Char1 = "menu/portrait_mage";
    script.Char2 = "menu/portrait_warrior_locked";  // no match starts with the Warrior
    script.Char3 = "menu/portrait_archer";
    script.Char4 = "menu/portrait_locked";
    script.NameText = &name.gameObject();
    // The host's control to remove this player, in the button's top right corner (shown on the
    // host only, on the other players' buttons); pressed with a finger, the mouse, or the keys
    // and the gamepad like any button.
    Button& remove = ui_kit::MakeButton(world, "Remove", &root, "X", {1.0f, 1.0f}, {44.0f, 44.0f}, {-26.0f, -26.0f},
                                        {}, kRemoveTint);
    remove.onClick.AddListener([s = Ref<CharacterMultiplayerButton>(&script)] {
        if (s) s->RemovePlayer();
    });
    remove.gameObject().SetActive(false);
    script.RemoveButton = &remove.gameObject();
    picture.sprite = script.Char1;
    button.onClick.AddListener([s = Ref<CharacterMultiplayerButton>(&script)] {
        if (s) s->Pressed();
    });
    return root;
}

GameObject& BuildMapButton(World& world) {
    Button& button = MakeButtonRoot(world, template_name::kMapButton, {260.0f, 90.0f}, {0.5f, 0.0f}, {0.0f, 111.0f});
    GameObject& root = button.gameObject();
    AddCaption(world, root, "Map");  // until the host's map name is known
    // The chosen map's picture beside the button, tagged "coming soon" for a map not open yet.
    RectTransform& thumb = CreateUiElement(world, "MapPreview", &root);
    thumb.Anchor({0.5f, 0.5f}, {124.0f, 70.0f}, {-205.0f, 24.0f});
    thumb.gameObject().AddComponent<Image>().raycastTarget = false;
    RectTransform& soon = CreateUiElement(world, "ComingSoon", &thumb.gameObject());
    soon.Anchor({0.5f, 0.0f}, {124.0f, 24.0f}, {0.0f, 12.0f});
    auto& band = soon.gameObject().AddComponent<Image>();
    band.color = {0.05f, 0.04f, 0.04f, 0.8f};
    band.raycastTarget = false;
    Label& soonText = AddCaption(world, soon.gameObject(), "coming soon");
    soonText.fontSize = 17;
    soonText.color = {0.91f, 0.69f, 0.29f, 1.0f};
    auto& preview = root.AddComponent<MapPreview>();
    preview.picture = &thumb.gameObject();
    preview.comingSoon = &soon.gameObject();
    auto& script = root.AddComponent<MapButtonScript>();
    button.onClick.AddListener([s = Ref<MapButtonScript>(&script)] {
        if (s) s->Clicked();
    });
    return root;
}

GameObject& BuildStartButton(World& world) {
    Button& button = MakeButtonRoot(world, template_name::kStartButton, {260.0f, 90.0f}, {0.5f, 1.0f}, {StartButtonScript::kPositionX, StartButtonScript::kPositionY});
    GameObject& root = button.gameObject();
    AddCaption(world, root, "Start");
    // Why Start is red, under it.
    RectTransform& note = CreateUiElement(world, "StartLockNote", &root);
    note.Anchor({0.5f, 0.0f}, {300.0f, 44.0f}, {0.0f, -26.0f});
    Label& noteText = note.gameObject().AddComponent<Label>();
    noteText.fontSize = 16;
    noteText.wrap = true;
    noteText.alignment = TextAlign::MiddleCenter;
    noteText.color = {0.91f, 0.85f, 0.69f, 1.0f};
    noteText.raycastTarget = false;
    auto& script = root.AddComponent<StartButtonScript>();
    script.lockNote = &note.gameObject();
    script.readyColor = kReady;
    script.blockedColor = kBlocked;
    root.GetComponent<Image>()->color = kReady;
    button.onClick.AddListener([s = Ref<StartButtonScript>(&script)] {
        if (s) s->Clicked();
    });
    return root;
}

// Not seen itself: the menu shows the name it carries.
GameObject& BuildGameName(World& world) {
    GameObject& root = world.CreateObject(template_name::kGameName);
    root.AddComponent<LobbyGameName>();
    return root;
}
}  // namespace

void RegisterLobbyTemplates(World& world) {
    world.templates.Register(template_name::kGameName, BuildGameName);
    world.templates.Register(template_name::kCharacterButton, BuildCharacterButton);
    world.templates.Register(template_name::kMapButton, BuildMapButton);
    world.templates.Register(template_name::kStartButton, BuildStartButton);
}

}  // namespace lf
