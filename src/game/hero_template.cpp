#include "game/hero_template.h"

#include <cmath>

#include "attacks/sword_script.h"
#include "heroes/hero_replication.h"
#include "heroes/hero_state_check.h"
#include "heroes/movement.h"
#include "lights/light2d.h"
#include "net/player_name_tag.h"
#include "net/repair_request.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {

// Heroes draw above zombies, between the map's props and its walls.
constexpr int kHeroSortingOrder = 14;
constexpr float kHeroSize = 1.3f;       // picture, world units
constexpr float kPipDistance = 0.7f;    // the projectile spawn point ahead of the hero
constexpr float kVolleyFan = 40.0f;     // degrees either side for the nine volley points
constexpr float kVolleyRadius = 0.25f;  // volley points around the spawn point

GameObject& Child(World& world, const char* name, GameObject& parent, const char* tagName = "") {
    GameObject& o = world.CreateObject(name, &parent);
    o.tag = tagName;
    return o;
}

}  // namespace

GameObject& BuildPlayer(World& world) {
    GameObject& hero = world.CreateObject("Player");
    hero.tag = tag::kPlayer;
    hero.layer = layer::kHeroes;  // the heroes' own projectiles pass through them
    hero.transform().SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));

    // Mass 0.2 with drag 40 turns the joystick's per-tick impulse (3.7 at full deflection) into a
    // walk of about 4.6 m/s, ahead of the first rounds' zombies and behind the late ones.
    auto& body = hero.AddComponent<RigidBody>();
    body.mass = 0.2f;
    body.drag = Movement::kWalkingDrag;
    body.freezeRotation = true;
    hero.AddComponent<SphereCollider>().radius = kHeroRadius;

    auto& sprite = hero.AddComponent<SpriteRenderer>();
    sprite.sprite = "hero_mage_spawn_0";
    sprite.size = glm::vec2(kHeroSize);
    sprite.sortingOrder = kHeroSortingOrder;

    // The template's own set is the Mage's: a hero of an unknown class keeps it.
    hero.AddComponent<Animator>().animationSet = kMageAnimationSet;

    auto& m = hero.AddComponent<Movement>();
    hero.AddComponent<HeroReplication>();  // what teammates' phones see of this hero
    hero.AddComponent<RepairRequest>();    // a LAN client's window repairs, asked of the host
    hero.AddComponent<HeroStateCheck>();   // whether what they send of it is plausible
    hero.AddComponent<PlayerNameTag>();    // its player's name, over it on teammates' phones
    m.mageController = kMageAnimationSet;
    m.warriorController = kWarriorAnimationSet;
    m.archerController = kArcherAnimationSet;
    AbilityStats& stats = m.abilities.stats;
    stats.basicSpeed = 70.0f;
    stats.spellSpeed = 75.0f;
    stats.critChance = 0.0f;
    // Values the class table leaves to the template (the first skill pick replaces the Archer's).
    stats.basicCooldown = 0.7f;
    stats.basicDamage = 60;
    stats.basicRange = 17.0f;
    stats.skillshotDamage = 60;
    stats.AOEDamage = 0.007f;
    stats.AOEDuration = 6.0f;
    stats.SpellSlowDuration = 2.5f;
    stats.SpellSlowAmount = 0.3f;
    stats.spellRange = 9.0f;
    stats.spell1Cooldown = 10.0f;
    stats.spell2Cooldown = 10.0f;
    stats.spell2Damage = 120;
    stats.spell2Stun = 3.0f;
    stats.trapDuration = 90.0f;

    // A soft light around the hero so the dark map shows what is close.
    GameObject& glow = Child(world, "Glow", hero);
    auto& glowLight = glow.AddComponent<Light2D>();
    glowLight.lightType = LightTypeSetting::Radial;
    glowLight.lightRadius = 3.5f;
    glowLight.lightColor = Color{0.55f, 0.5f, 0.45f, 1.0f};
    glowLight.lightDetail = static_cast<int>(LightDetailSetting::Rays_100);
    glowLight.shadowLayer = 1u << layer::kMapSolid;

    // The aiming light: a cone ahead of the hero (local +x) whose beam events turn the hero.
    GameObject& aim = Child(world, "AimLight", hero, tag::kAutoAimTrigger);
    auto& aimLight = aim.AddComponent<Light2D>();
    aimLight.lightType = LightTypeSetting::Radial;
    aimLight.lightRadius = 8.0f;
    aimLight.coneAngle = 55.0f;
    aimLight.lightColor = Color{1.0f, 0.92f, 0.72f, 1.0f};
    aimLight.lightDetail = static_cast<int>(LightDetailSetting::Rays_50);
    aimLight.useEvents = true;
    // Walls stop the beam; zombies (default layer) are what it looks for.
    aimLight.shadowLayer = (1u << layer::kMapSolid) | (1u << layer::kDefault);

    // Class-only parts. The Warrior's sword is the one tagged "WarriorOnly"; it hangs at the
    // sword hand, its blade a trigger that zombies walk into.
    Child(world, "MageOnly", hero, tag::kMageOnly);
    GameObject& sword = Child(world, "Sword", hero, tag::kWarriorOnly);
    sword.transform().localPosition = glm::vec3(0.45f, -0.3f, 0.0f);
    auto& blade = sword.AddComponent<SpriteRenderer>();
    blade.sprite = "sword";
    blade.size = glm::vec2(1.0f, 0.25f);
    blade.sortingOrder = kHeroSortingOrder + 1;
    auto& bladeTrigger = sword.AddComponent<BoxCollider>();
    bladeTrigger.size = glm::vec3(1.0f, 0.3f, 1.0f);
    bladeTrigger.SetTrigger(true);
    sword.AddComponent<SwordScript>();
    Child(world, "ArcherOnly", hero, tag::kArcherOnly);

    // The projectile spawn point ahead of the hero, and the nine volley points fanned around it
    // (each turned along its own direction).
    GameObject& pip = Child(world, "PIP", hero, tag::kPIP);
    pip.transform().localPosition = glm::vec3(kPipDistance, 0.0f, 0.0f);
    for (int i = 0; i < 9; ++i) {
        const float angle = -kVolleyFan + kVolleyFan * 2.0f * static_cast<float>(i) / 8.0f;
        const float rad = glm::radians(angle);
        char name[16];
        std::snprintf(name, sizeof name, "Volley%d", i);
        GameObject& point = Child(world, name, pip);
        point.transform().localPosition =
            glm::vec3(kVolleyRadius * std::cos(rad), kVolleyRadius * std::sin(rad), 0.0f);
        point.transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
    }
    return hero;
}

void RegisterHeroTemplate(World& world) {
    if (auto* physics = world.GetService<Physics>()) {
        physics->SetLayerCollision(layer::kPuppets, layer::kHeroes, false);
        physics->SetLayerCollision(layer::kPuppets, layer::kPuppets, false);
        physics->SetLayerCollision(layer::kPuppets, layer::kArrows, false);
        for (int other = 0; other < 32; ++other) physics->SetLayerCollision(layer::kOutOfPlay, other, false);
    }
    world.templates.Register(template_name::kPlayer, BuildPlayer);
}

}  // namespace lf
