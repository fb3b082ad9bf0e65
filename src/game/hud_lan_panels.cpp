#include "game/hud_lan_panels.h"

#include "game/hud_panels.h"
#include "game/hud_widgets.h"
#include "hud/input_manager.h"
#include "hud/match_begun_note.h"
#include "hud/match_end_screen.h"
#include "hud/teammate_watch.h"
#include "match/spawner_script.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace lf::hud_build {

namespace {

// Watching: whom the camera follows and the round at the top, Next, Back (to the defeat popup)
// and Leave at the bottom. The bar itself takes no pointer: the map shows through.
void BuildWatchBar(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    GameObject& bar = Stretched(w, "WatchBar", canvas);
    auto& watch = bar.AddComponent<TeammateWatch>();
    watch.Spawner = hud.flow.Spawner;

    GameObject& top = Element(w, "Watching", bar, {0.5f, 1.0f}, {620.0f, 104.0f}, {0.0f, -70.0f});
    AddImage(top, kPanelSprite, {0.55f, 0.5f, 0.45f, 0.92f});
    GameObject& who = Element(w, "WatchingText", top, {0.5f, 1.0f}, {580.0f, 50.0f}, {0.0f, -34.0f});
    AddLabel(who, "", 34, TextAlign::MiddleCenter, true, kGold);
    watch.WatchingText = &who;
    GameObject& round = Element(w, "RoundText", top, {0.5f, 0.0f}, {580.0f, 34.0f}, {0.0f, 26.0f});
    AddLabel(round, "", 24);
    watch.RoundText = &round;

    Button& next = TextButton(w, "Next", bar, {0.5f, 0.0f}, {220.0f, 76.0f}, {-250.0f, 70.0f}, "Next");
    OnClick(next, ref, [](InputManager& h) { h.NextTeammatePressed(); });
    Keys(next.gameObject(), Key::Tab, Key::Unknown, PadButton::RightShoulder);
    Button& back = TextButton(w, "Back", bar, {0.5f, 0.0f}, {220.0f, 76.0f}, {0.0f, 70.0f}, "Back");
    back.backAction = true;
    OnClick(back, ref, [](InputManager& h) { h.StopWatchingPressed(); });
    OnClick(TextButton(w, "Leave", bar, {0.5f, 0.0f}, {220.0f, 76.0f}, {250.0f, 70.0f}, "Leave"), ref,
            [](InputManager& h) { h.ContinuePressed(); });
    bar.SetActive(false);
    hud.flow.watchBar = &bar;
}

// The end of the match: the round the team reached and every player's kills, then the menu.
void BuildMatchEndPopup(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    GameObject& popup = PopupWithVeil(w, canvas, "MatchEndPopup", {760.0f, 560.0f}, "The match is over");
    auto& screen = popup.AddComponent<MatchEndScreen>();
    GameObject& round = Element(w, "RoundText", popup, {0.5f, 1.0f}, {680.0f, 46.0f}, {0.0f, -128.0f});
    AddLabel(round, "", 32, TextAlign::MiddleCenter, true);
    screen.RoundText = &round;
    for (int i = 0; i < kMaxPlayers; ++i) {
        GameObject& row = Element(w, "PlayerRow", popup, {0.5f, 1.0f}, {560.0f, 50.0f},
                                  {0.0f, -192.0f - 56.0f * static_cast<float>(i)});
        AddImage(row, nullptr, {0.0f, 0.0f, 0.0f, 0.22f});
        GameObject& name = Element(w, "Name", row, {0.0f, 0.5f}, {340.0f, 50.0f}, {190.0f, 0.0f});
        AddLabel(name, "", 28, TextAlign::MiddleLeft);
        GameObject& kills = Element(w, "Kills", row, {1.0f, 0.5f}, {180.0f, 50.0f}, {-110.0f, 0.0f});
        AddLabel(kills, "", 28, TextAlign::MiddleRight, true, kGold);
        row.SetActive(false);
        screen.Rows[static_cast<size_t>(i)] = &row;
    }
    Button& menu = TextButton(w, "Menu", popup, {0.5f, 0.0f}, {320.0f, 80.0f}, {0.0f, 72.0f}, "Back to menu");
    menu.backAction = true;
    OnClick(menu, ref, [](InputManager& h) { h.ExitPressed(); });
    hud.flow.matchEndPopup = &popup;
}

// The host's leave while teammates stand: it ends their match too, so it is asked first.
void BuildLeaveQuestion(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    GameObject& popup = PopupWithVeil(w, canvas, "LeaveQuestion", {640.0f, 340.0f}, "Leave the match?");
    GameObject& text = Element(w, "Text", popup, {0.5f, 1.0f}, {560.0f, 60.0f}, {0.0f, -140.0f});
    AddLabel(text, "Leaving ends the match for everyone.", 28).wrap = true;
    // Stay comes first, so the keys and the pad start on the answer that loses nothing.
    Button& stay = TextButton(w, "Stay", popup, {0.5f, 0.0f}, {240.0f, 80.0f}, {140.0f, 72.0f}, "Stay");
    stay.backAction = true;
    OnClick(stay, ref, [](InputManager& h) { h.LeaveCancelled(); });
    OnClick(TextButton(w, "Leave", popup, {0.5f, 0.0f}, {240.0f, 80.0f}, {-140.0f, 72.0f}, "Leave"), ref,
            [](InputManager& h) { h.LeaveConfirmed(); });
    hud.flow.leaveQuestion = &popup;
}

// On the level-up panel, between the close button and the description: a late first pick is
// made while the others already fight (the host begins the rounds 30 s after the match began).
void BuildMatchBegunNote(World& w, InputManager& hud) {
    GameObject* panel = hud.panel.levelUPMenu.get();
    if (panel == nullptr) return;
    GameObject& text = Element(w, "MatchBegunNote", *panel, {1.0f, 1.0f}, {420.0f, 34.0f}, {-240.0f, -107.0f});
    Label& label = AddLabel(text, "The match has begun!", 24, TextAlign::MiddleCenter, true, kGold);
    label.raycastTarget = false;
    label.wrap = false;
    text.SetActive(false);
    auto& note = panel->AddComponent<MatchBegunNote>();
    note.hud = &hud;
    note.spawner = hud.flow.Spawner ? hud.flow.Spawner->GetComponent<SpawnerScript>() : nullptr;
    note.text = &text;
}

}  // namespace

void BuildLanPanels(World& w, GameObject& canvas, InputManager& hud) {
    BuildWatchBar(w, canvas, hud);
    BuildMatchEndPopup(w, canvas, hud);
    BuildLeaveQuestion(w, canvas, hud);
    BuildMatchBegunNote(w, hud);
}

}  // namespace lf::hud_build
