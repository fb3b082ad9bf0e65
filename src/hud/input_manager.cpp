/*
 * Ties the HUD to one hero and shows that hero's health, experience and door hint. OnStart makes
 * the hero in single player, or asks the network manager for the heroes of a LAN match; GetPlayer
 * then finds the own one among those, turns the camera follow on and begins the start sequence
 * unless it has already run. Bars slide in a coroutine on real time, while their labels jump to
 * the new value at once.
 */
#include "hud/input_manager.h"

#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/camerafollow.h"
#include "hud/text_box_script.h"
#include "match/puerta_script.h"
#include "net/my_network_manager.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"

namespace lf {

namespace {
void SetLabel(const Ref<GameObject>& object, std::string_view text) {
    if (object)
        if (auto* label = object->GetComponent<Label>()) label->text.assign(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The own hero

void InputManager::OnStart() {
    World& w = world();
    // Read before this method makes any hero, because BindOwnHero compares each hero's owner with
    // it.
    ownedPlayer = w.settings.GetInt(settings_key::kCurrentPlayer);
    // A LAN match: the server makes one hero per connection; they arrive through the network.
    if (w.settings.GetInt(settings_key::kMultiplayer) == 1)
        if (GameObject* nm = w.Find(object_name::kNetworkManager))
            if (auto* manager = nm->GetComponent<MyNetworkManager>()) manager->SpawnPlayers();
    // With an empty playerTemplate no hero is made here, and player keeps whatever it already
    // held.
    if (w.settings.GetInt(settings_key::kMultiplayer) == 0 && !playerTemplate.empty()) {
        // Single player: the own hero is made here (a LAN match gets it from the network).
        InstantiateDef def;
        if (GameObject* start = w.Find(object_name::kHeroStart)) def.position = start->transform().position();
        if (GameObject* hero = w.templates.Instantiate(playerTemplate, def)) {
            hero->SetActive(true);
            player = hero;
            playerScript = hero->GetComponent<Movement>();
        }
    }
    if (GameObject* fade = flow.Blackness.get()) {
        fade->SetActive(true);
        if (auto* animator = fade->GetComponent<Animator>()) animator->Play("Load");
    }
    currentChar = w.settings.GetInt(settings_key::kCharacter);
    // Realstarted starts false; it is not reset here, so a hero bound before the HUD's start
    // (or a test that holds the sequence) is not sent through the start sequence twice.
}

void InputManager::GetPlayer() {
    if (world().settings.GetInt(settings_key::kMultiplayer) == 1) BindOwnHero();
    EnableCameraFollow();
    if (!flow.Realstarted) RealStart();
}

void InputManager::BindOwnHero() {
    // The member vector is borrowed to keep its capacity between calls. It is emptied again at the
    // end, so no raw hero pointers stay behind in it.
    std::vector<GameObject*>& found = heroScratch_;
    found.clear();
    world().FindAllWithTag(tag::kPlayer, found);
    // Rebuilt from nothing on each bind, so binding again adds no duplicates.
    players.clear();
    for (GameObject* hero : found) {
        players.emplace_back(hero);
        auto* script = hero->GetComponent<Movement>();
        // A teammate's puppet is never this phone's hero, whatever owner it claims.
        if (script != nullptr && script->owner == ownedPlayer && !script->IsPuppet()) {  // the last one wins
            player = hero;
            playerScript = script;
        }
    }
    found.clear();
    // When no hero matched in this pass, player still holds the one from an earlier bind, if any,
    // and that one is deactivated.
    if (player) player->SetActive(false);
}

void InputManager::EnableCameraFollow() {
    auto* renderer = world().GetService<Renderer>();
    Camera* camera = renderer ? renderer->mainCamera() : nullptr;
    if (camera == nullptr) return;
    if (auto* follow = camera->gameObject().GetComponent<camerafollow>()) {
        // Handed over before enabling, so the camera's OnStart can use it instead of searching by
        // name.
        if (!follow->inputManager) follow->inputManager = &gameObject();
        follow->SetEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Bars and labels

void InputManager::setMaxHealthBar(float maxhealth) {
    // The label is not redrawn here. It shows the new maximum at the next UpdateHealthBar, so set
    // the maximum first.
    maxhp = maxhealth;
    if (healthBar)
        if (auto* slider = healthBar->GetComponent<Slider>()) slider->maxValue = maxhp;
}

void InputManager::UpdateHealthBar(float health) {
    hp = health;
    StartSequence(Updatebar(healthBar, health, kBarSlideSeconds));
    char text[64];
    // Only the current health is cut to a whole number, 56.8 showing as 56. The size returned is
    // the full length even when the text did not fit, hence the min before the view is built.
    const auto end = fmt::format_to_n(text, sizeof text, "{}/{}", static_cast<int>(hp), maxhp);
    SetLabel(healthText, std::string_view(text, std::min(end.size, sizeof text)));
}

void InputManager::UpdateExp(float exp) {
    StartSequence(Updatebar(expBar, exp + 0.001f, kBarSlideSeconds));
    char text[64];
    auto end = fmt::format_to_n(text, sizeof text, "Trying to update exp bar to {}", exp);
    world().log.Debug(std::string_view(text, std::min(end.size, sizeof text)));
    // The percentage is cut, not rounded: 0.426 shows as 42%.
    end = fmt::format_to_n(text, sizeof text, "{}%", static_cast<int>(exp * 100.0f));
    SetLabel(expText, std::string_view(text, std::min(end.size, sizeof text)));
}

// The parameters are taken by value because the coroutine goes on after the caller has returned,
// when a reference could dangle.
Sequence InputManager::Updatebar(Ref<GameObject> barra, float Wantedvalue, float timeToDoIt) {
    Ref<Slider> slider = barra ? barra->GetComponent<Slider>() : nullptr;
    if (!slider) co_return;
    const Clock& clock = world().clock;
    const float end = clock.realtimeSinceStartup() + timeToDoIt;
    const float start = slider->value();
    // A duration of zero never enters the loop, so the division below does not see it.
    while (end > clock.realtimeSinceStartup()) {
        const float real = clock.realtimeSinceStartup();
        // real - end + timeToDoIt is the time elapsed. Sliding from 80 to 60 in 0.2 seconds, 0.05
        // seconds in, gives 80 - 20 * 0.25 = 75.
        slider->SetValue(start + (Wantedvalue - start) * (real - end + timeToDoIt) / timeToDoIt);
        co_await NextFrame{};
        // The slider may have been destroyed during the wait, so the reference is tested again
        // before each use.
        if (!slider) co_return;
    }
    // The last pass of the loop falls short of the end, so the exact value is set here.
    slider->SetValue(Wantedvalue);
}

// ---------------------------------------------------------------------------------------------
// The door hint

void InputManager::ActivarTextBox(GameObject* puerta) {
    // A box already showing is left alone: its animation does not restart and its text stays that
    // of the earlier door.
    if (!TextBox || TextBox->activeSelf()) return;
    TextBox->SetActive(true);
    if (auto* animator = TextBox->GetComponent<Animator>()) animator->Play("TextBoxAnimationIn");
    auto* box = TextBox->GetComponent<TextBoxScript>();
    if (box == nullptr) return;
    const auto* door = puerta != nullptr ? puerta->GetComponent<PuertaScript>() : nullptr;
    char text[64];
    // Without a door, or on an object lacking the script, the text names round 0.
    const auto end = fmt::format_to_n(text, sizeof text, "This door will open in round {}",
                                      door != nullptr ? door->desapareceEnRonda : 0);
    box->ChangeText(std::string_view(text, std::min(end.size, sizeof text)));
    box->appeared = false;
}

void InputManager::DesactivarTextBox() {
    if (!TextBox) return;
    if (auto* animator = TextBox->GetComponent<Animator>()) animator->Play("TextBoxAnimationOut");
    // Hiding is left to Disappear with a delay, since deactivating the box here would cut the out
    // animation short.
    if (auto* box = TextBox->GetComponent<TextBoxScript>()) box->Disappear(kTextBoxHideSeconds);
}

}  // namespace lf
