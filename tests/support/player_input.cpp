/*
 * Feeds made-up SDL events straight to the world's Input service, and brings a single-player match
 * to the point where a test can begin. The taps step no frames themselves, so the caller steps the
 * world afterwards. LoadSinglePlayerMatch returns the HUD, which PlayToRoundOne then drives by
 * direct calls instead of keys.
 */
#include "support/player_input.h"

#include <cstdlib>
#include <filesystem>

#include "game/game.h"
#include "hud/input_manager.h"
#include "platform/input/input.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf::testing {

void TapKey(World& world, SDL_Scancode key) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        // Escape and Return carry a key code; a tap of another key arrives with SDLK_UNKNOWN and
        // can be told apart by its scancode alone.
        e.key.keysym.sym = key == SDL_SCANCODE_ESCAPE   ? SDLK_ESCAPE
                           : key == SDL_SCANCODE_RETURN ? SDLK_RETURN
                                                        : SDLK_UNKNOWN;
        world.GetService<Input>()->HandleEvent(e);
    }
}

void TapPadButton(World& world, SDL_GameControllerButton button) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        world.GetService<Input>()->HandleEvent(e);
    }
}

InputManager* LoadSinglePlayerMatch(TestWorld& tw, Character hero) {
    World& w = tw.world();
    // The settings are written before the load, so they are in place when the scene is built.
    w.settings.SetInt(settings_key::kCharacter, static_cast<int>(hero));
    w.settings.SetInt(settings_key::kCantPlayers, 1);
    RegisterGame(w, ProgramOptions{});
    if (!w.scenes.LoadScene(scene_name::kMatch)) return nullptr;
    tw.StepFrames(1);
    GameObject* im = w.Find(object_name::kInputManager);
    return im != nullptr ? im->GetComponent<InputManager>() : nullptr;
}

void PlayToRoundOne(TestWorld& tw, InputManager& hud) {
    tw.StepSeconds(1.2);
    // The order matters: LevelItPressed takes no argument and confirms the skill chosen by the
    // call before it, and the panel closes last.
    hud.SkillInfoPressed(0);
    hud.LevelItPressed();
    hud.LevelUPClose();
    tw.StepSeconds(0.6);
}

}  // namespace lf::testing

namespace lf::testing {

void KeepPictures(TestWorld& tw, const std::string& name) {
    const char* keep = std::getenv("LF_SHOT");
    auto* renderer = tw->GetService<Renderer>();
    if (keep == nullptr || renderer == nullptr) return;
    // 1280 x 720 comes last so the renderer is left at that size. The width alone tells the files
    // apart, so two sizes of equal width would share one file name.
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(2960, 1440), glm::ivec2(2400, 1080), glm::ivec2(1280, 720)}) {
        renderer->SetResolution(size.x, size.y, false);
        tw.StepFrames(1);
        renderer->CaptureScreenshot(std::filesystem::path(keep) / (name + "_" + std::to_string(size.x) + ".png"));
    }
}

}  // namespace lf::testing
