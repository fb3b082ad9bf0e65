/*
 * Adds the in-fight cues to a canvas that already exists and hands the behaviours that need them
 * the InputManager, the round spawner or both. The spawner's script is looked up once, through
 * hud.flow.Spawner, so that field must be set before this runs. Child order decides what covers
 * what: the pulse and the damage numbers are moved to the bottom, the other canvas cues stay where
 * they were added.
 */
#include "game/hud_cues.h"

#include "game/hud_widgets.h"
#include "hud/camerafollow.h"
#include "hud/input_manager.h"
#include "hud/low_health_pulse.h"
#include "hud/round_hint.h"
#include "hud/screen_shake.h"
#include "hud/wave_countdown.h"
#include "hud/zombie_markers.h"
#include "match/spawner_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "zombies/damage_numbers.h"

namespace lf::hud_build {

void BuildPlayCues(World& w, GameObject& canvas, InputManager& hud) {
    Ref<InputManager> ref = &hud;
    // With no spawner object this stays null, and the hint, the countdown and the markers are
    // built with a null spawner.
    SpawnerScript* rounds = hud.flow.Spawner ? hud.flow.Spawner->GetComponent<SpawnerScript>() : nullptr;

    // Under the bars and buttons, over the red hit overlay (the canvas's first child).
    GameObject& pulse = Stretched(w, "LowHealthPulse", canvas);
    AddImage(pulse, "hud/low_health_edge");
    pulse.AddComponent<CanvasGroup>().blocksRaycasts = false;
    pulse.AddComponent<LowHealthPulse>().hud = ref;
    pulse.SetSiblingIndex(1);
    GameObject& numbers = Stretched(w, DamageNumbers::kObjectName, canvas);
    numbers.AddComponent<DamageNumbers>();
    numbers.SetSiblingIndex(2);

    // The controls hint at the bottom, between the joystick and the attack button.
    GameObject& hint = Element(w, "RoundHint", canvas, {0.5f, 0.0f}, {740.0f, 40.0f}, {0.0f, 30.0f});
    AddImage(hint, nullptr, {0.02f, 0.02f, 0.03f, 0.6f});
    hint.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& hintText = Stretched(w, "Text", hint);
    AddLabel(hintText, "", 22, TextAlign::MiddleCenter, true).wrap = false;
    auto& hintScript = hint.AddComponent<RoundHint>();
    hintScript.hud = ref;
    hintScript.spawner = rounds;
    hintScript.text = &hintText;

    // Under the round banner (centre +170).
    GameObject& countdown = Element(w, "WaveCountdown", canvas, {0.5f, 0.5f}, {460.0f, 50.0f}, {0.0f, 95.0f});
    GameObject& countdownText = Stretched(w, "Text", countdown);
    AddLabel(countdownText, "", 34, TextAlign::MiddleCenter, true, kText).raycastTarget = false;
    // Only the text is hidden. The script sits on the parent, which stays active, so it can still
    // switch the text on.
    countdownText.SetActive(false);
    auto& waves = countdown.AddComponent<WaveCountdown>();
    waves.spawner = rounds;
    waves.text = &countdownText;

    auto& markers = Stretched(w, "ZombieMarkers", canvas).AddComponent<ZombieMarkers>();
    markers.hud = ref;
    markers.spawner = rounds;

    // The shake needs both a "Main Camera" and its camerafollow; without either, the HUD is built
    // without it.
    if (GameObject* camera = w.Find("Main Camera"))
        if (camera->GetComponent<camerafollow>() != nullptr) camera->AddComponent<ScreenShake>().hud = ref;
}

}  // namespace lf::hud_build
