#include "game/match_scene.h"

#include "game/hud_builder.h"
#include "game/map_builder.h"
#include "game/map_data.h"
#include "game/zombie_template.h"
#include "hud/camerafollow.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/match_authority.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/sound_names.h"
#include "shared/tags.h"

namespace lf {

namespace {

constexpr float kCameraHeight = 20.0f;
constexpr float kCameraSize = 7.0f;

// Pools are filled when the scene loads. Every hero's attacks run on every phone, so the attack
// pools hold what four heroes can have in play at once at the attacks' start values: bolts live
// about a second (cooldown 0.9 s), fire areas at most 12 s of a 15 s cooldown, clouds and freezes
// a few seconds of 20, traps 90 s of 10 s, and arrows fly or stick 3.5 s at a 0.7 s cooldown plus a
// nine-arrow volley. Upgrades shorten some cooldowns without bound, so the attack pools may grow
// (objects made on demand are handed out inactive); the zombie pool is sized to the cap and never
// grows.
constexpr MatchPool kPools[] = {
    {match_object::kZombiePooler, kZombieTemplate, kMaxZombiesAlive, false, false, false},
    {object_name::kMageBasicPooler, template_name::kMageBolt, 16, true, false, true},
    {object_name::kMageFirePooler, template_name::kMageFireSpell, 8, true, false, true},
    {object_name::kMagePoisonPooler, template_name::kMagePoisonCloud, 8, true, false, true},
    {object_name::kMageFreezePooler, template_name::kMageFreeze, 8, true, false, true},
    // Arrows stuck in a zombie ride on it; only detached arrows are free.
    {object_name::kFlechasPooler, template_name::kFlecha, 96, true, true, true},
    {object_name::kTrapPooler, template_name::kTrap, 40, true, false, true},
};

GameObject& MakePool(World& w, const MatchPool& def) {
    GameObject& o = w.CreateObject(def.object);
    auto& pool = o.AddComponent<ObjectPoolerScript>();
    pool.pooledObject = def.templ;
    pool.pooledAmount = def.amount;
    pool.willGrow = def.willGrow;
    pool.unParent = def.unParent;
    pool.disableNew = def.disableNew;
    return o;
}

// A label of the top bar, anchored to the canvas's top edge: the round at the left corner, the
// kills in the middle, the alive count at the right corner, so that each stays on screen and apart
// from the others on every window shape (the narrowest canvas, 4:3, is about 1100 units wide).
GameObject& MakeLabel(World& w, GameObject& parent, const char* name, const char* text, TextAlign align) {
    constexpr glm::vec2 kSize{300.0f, 44.0f};
    constexpr float kMargin = 24.0f;
    GameObject& o = w.CreateObject(name, &parent);
    auto& rect = o.AddComponent<RectTransform>();
    if (align == TextAlign::MiddleLeft) {
        rect.Anchor({0.0f, 1.0f}, kSize, {kMargin + kSize.x * 0.5f, -34.0f});
    } else if (align == TextAlign::MiddleRight) {
        rect.Anchor({1.0f, 1.0f}, kSize, {-kMargin - kSize.x * 0.5f, -34.0f});
    } else {
        rect.Anchor({0.5f, 1.0f}, kSize, {0.0f, -34.0f});
    }
    auto& label = o.AddComponent<Label>();
    label.fontSize = 28;
    label.bold = true;
    label.alignment = align;
    label.wrap = false;
    label.raycastTarget = false;
    label.text.reserve(32);  // room for every value the round controller writes
    label.text = text;
    return o;
}

}  // namespace

std::span<const MatchPool> MatchPools() { return kPools; }

std::filesystem::path MapFileFor(int mapSetting) {
    const std::filesystem::path maps = std::filesystem::path(LF_ASSET_DIR) / "maps";
    return maps / (mapSetting == static_cast<int>(MapId::Burgh) ? "burgh.tmj" : "castle.tmj");
}

void BuildMatchScene(World& w) { BuildMatchScene(w, MapFileFor(w.settings.GetInt(settings_key::kMap))); }

void BuildMatchScene(World& w, const std::filesystem::path& mapFile) {
    const std::filesystem::path assets = LF_ASSET_DIR;
    MapLoadResult loaded = LoadMapFile(mapFile, assets / "sprites");
    if (!loaded) {
        w.app.Fail(loaded.error);
        return;
    }
    const BuiltMap map = BuildMap(w, *loaded.map);

    GameObject& camera = w.CreateObject(match_object::kMainCamera);
    camera.transform().localPosition = map.heroStart + glm::vec3(0.0f, kCameraHeight, 0.0f);
    camera.AddComponent<Camera>().orthographicSize = kCameraSize;
    camera.AddComponent<camerafollow>().SetEnabled(false);  // the HUD turns it on
    if (Audio* audio = w.GetService<Audio>()) {
        audio->Preload(sound_name::kMatchWorldSounds, /*pitchedAndPanned=*/true);
        audio->Preload(sound_name::kMatchInterfaceSounds, /*pitchedAndPanned=*/false);
    }
    auto& music = w.CreateObject("MatchMusic").AddComponent<AudioSource>();
    music.clip = sound_name::kMatchMusic;
    music.loop = true;
    music.category = SoundCategory::Music;
    music.playOnAwake = true;

    GameObject* zombiePool = nullptr;
    for (const MatchPool& def : kPools) {
        GameObject& pool = MakePool(w, def);
        if (zombiePool == nullptr) zombiePool = &pool;
    }

    // The round, kill and alive labels across the top of the screen.
    GameObject& canvas = w.CreateObject(match_object::kMatchCanvas);
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& top = w.CreateObject(match_object::kTopBars, &canvas);
    top.AddComponent<RectTransform>().Stretch();
    GameObject& round = MakeLabel(w, top, "RoundText", "Round: 0", TextAlign::MiddleLeft);
    GameObject& kills = MakeLabel(w, top, "KillsText", "Kills: 0", TextAlign::MiddleCenter);
    GameObject& alive = MakeLabel(w, top, "ZombiesAliveText", "Zombies Alive: 0", TextAlign::MiddleRight);

    CreateMapCanvas(w);  // the zombies' bars, tagged "mapCanvas"

    // In single player the round controller waits, inactive, for the HUD to start round 1. In a
    // LAN match it runs from the start: the host begins round 1 once every player has picked (or
    // the wait runs out), whether or not this phone's player has, and a client follows the host.
    GameObject& spawnerObject = w.CreateObject(match_object::kSpawner);
    spawnerObject.tag = tag::kSpawner;
    auto& spawner = spawnerObject.AddComponent<SpawnerScript>();
    spawner.maxZombiesSimultaneos = kMaxZombiesAlive;
    spawner.ZombiePoolerObj = zombiePool;
    spawner.rondaText = &round;
    spawner.zombieText = &kills;
    spawner.zombiesLeftText = &alive;
    spawner.inputMan = &BuildHud(w, &spawnerObject);  // the HUD controller and its controls
    spawnerObject.SetActive(AuthorityOf(w) != MatchAuthority::Solo);
}

}  // namespace lf
