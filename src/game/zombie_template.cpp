/*
 * Builds the zombie and its health bar, and registers both builders under the names the rest of
 * the game asks for them by. BuildZombie puts physics, walking and behaviour on the root and the
 * pictures on child objects, then gives the Zombie and ZombieFeedback components pointers to the
 * children they work with. The bar is not a child of the zombie: the zombie only gets its
 * template's name. Bars are sized in world units for the canvas CreateMapCanvas lays on the field.
 */
#include "game/zombie_template.h"

#include "platform/animation/animator.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "zombies/zombie_feedback.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shared/tags.h"
#include "zombies/zombie.h"

namespace lf {

namespace {

// The other layers are counted from this one: auras 9, body 10, hit flash 11, ice 12, particles
// 13.
constexpr int kZombieSortingOrder = 10;  // under the heroes
constexpr float kZombieSize = 1.25f;
constexpr float kZombieRadius = 0.4f;
const glm::vec3 kFlat{90.0f, 0.0f, 0.0f};  // children lie on the play field

// The angles are local, so a child lies flat and still turns with the zombie's heading.
GameObject& FlatChild(World& world, const char* name, GameObject& parent) {
    GameObject& o = world.CreateObject(name, &parent);
    o.transform().SetLocalEulerAngles(kFlat);
    return o;
}

SpriteRenderer& Picture(GameObject& o, const char* sprite, float size, int order) {
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = glm::vec2(size);
    r.sortingOrder = order;
    return r;
}

// `speed` is the upper limit, and particles start at between half of it and the whole. The cap of
// 32 leaves room: at the fire's 14 a second and lives of up to 0.9 s, about 13 are alive at once.
// Particles shrink and fade to clear as they age.
ParticleSystem& Particles(GameObject& o, const char* sprite, Color color, float rate, float speed) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.sprite = sprite;
    p.startColor = color;
    p.rateOverTime = rate;
    p.maxParticles = 32;
    p.emitRadius = 0.35f;
    p.emitDirection = 90.0f;  // up the screen
    p.spreadAngle = 50.0f;
    p.startLifetimeMin = 0.5f;
    p.startLifetimeMax = 0.9f;
    p.startSpeedMin = speed * 0.5f;
    p.startSpeedMax = speed;
    p.startSizeMin = 0.12f;
    p.startSizeMax = 0.22f;
    p.sizeOverLifetimeEnd = 0.3f;
    p.colorOverLifetimeEnd = Color{1.0f, 1.0f, 1.0f, 0.0f};
    p.sortingOrder = kZombieSortingOrder + 3;
    return p;
}

}  // namespace

// Makes one zombie with its effects switched off. The direct children are created in the order the
// header lists, so a new one belongs after them if that list is to stay true.
GameObject& BuildZombie(World& world) {
    GameObject& z = world.CreateObject("Zombie");
    z.tag = tag::kZombie;

    auto& body = z.AddComponent<RigidBody>();
    body.mass = 1.0f;
    body.drag = 3.0f;  // pushes die out within a second while the agent walks on
    z.AddComponent<SphereCollider>().radius = kZombieRadius;
    auto& agent = z.AddComponent<PathAgent>();
    agent.speed = 1.5f;
    agent.acceleration = 10.0f;
    agent.stoppingDistance = 0.0f;  // press on into the hero: strikes hurt by contact
    z.AddComponent<Animator>().animationSet = kZombieAnimationSet;

    auto& zombie = z.AddComponent<Zombie>();
    // A template name, not an object: the bar itself comes from BuildHpbar.
    zombie.Hpbar = kHpbarTemplate;
    zombie.Zombie1 = "zombie_1";
    zombie.Zombie2 = "zombie_2";
    zombie.Zombie3 = "zombie_3";
    zombie.Zombie4 = "zombie_4";
    zombie.AAduration = 0.35f;  // the lunge of the "Atacando" state

    // The path agent turns the zombie's local +Z along its walk; the looks face their picture's
    // right, so the sprite is turned a quarter to look where the zombie walks.
    GameObject& look = FlatChild(world, "Sprite", z);
    // Replaces the angles FlatChild has just set, so the 90 degrees about X must be repeated here
    // to keep the picture flat.
    look.transform().SetLocalEulerAngles(glm::vec3(90.0f, -90.0f, 0.0f));
    SpriteRenderer& lookPicture = Picture(look, "zombie_1", kZombieSize, kZombieSortingOrder);
    // The hit flash: the same picture added over the body for a moment.
    GameObject& flash = world.CreateObject("HitFlash", &look);
    // The flash is a child of the look, not of the zombie, so it takes over the look's turn and
    // needs no angles of its own.
    SpriteRenderer& flashPicture = Picture(flash, "zombie_1", kZombieSize, kZombieSortingOrder + 1);
    flashPicture.blend = BlendMode::Additive;
    flashPicture.size = lookPicture.size;
    flash.SetActive(false);
    auto& feedback = z.AddComponent<ZombieFeedback>();
    feedback.body = &look;
    feedback.flash = &flash;

    GameObject& frozen = FlatChild(world, "FrozenSprite", z);
    // A little larger than the body (1.3125 against 1.25) and drawn over it, so the ice covers the
    // zombie's edges. The auras are 1.875 wide and lie under the body, so they show as a ring
    // around it.
    Picture(frozen, "zombie_frozen", kZombieSize * 1.05f, kZombieSortingOrder + 2);
    GameObject& frost = FlatChild(world, "FrozenAura", z);
    Picture(frost, "aura_frost", kZombieSize * 1.5f, kZombieSortingOrder - 1);
    GameObject& fireParticles = FlatChild(world, "FireParticles", z);
    Particles(fireParticles, "particle_ember", Color{1.0f, 0.7f, 0.3f, 1.0f}, 14.0f, 1.2f);
    GameObject& fire = FlatChild(world, "FireAura", z);
    Picture(fire, "aura_fire", kZombieSize * 1.5f, kZombieSortingOrder - 1);
    GameObject& poisonParticles = FlatChild(world, "PoisonParticles", z);
    Particles(poisonParticles, "particle_bubble", Color{0.6f, 1.0f, 0.5f, 0.9f}, 8.0f, 0.6f);
    GameObject& poison = FlatChild(world, "PoisonAura", z);
    Picture(poison, "aura_poison", kZombieSize * 1.5f, kZombieSortingOrder - 1);

    zombie.FrozenSprite = &frozen;
    zombie.FrozenAura = &frost;
    zombie.FireParticles = &fireParticles;
    zombie.FireAura = &fire;
    zombie.PoisonParticles = &poisonParticles;
    zombie.PoisonAura = &poison;
    // A new zombie is neither frozen, burning nor poisoned. An effect child added above must join
    // this list too, or it shows from the start.
    for (GameObject* effect : {&frozen, &frost, &fireParticles, &fire, &poisonParticles, &poison})
        effect->SetActive(false);
    return z;
}

GameObject& BuildHpbar(World& world) {
    // One canvas unit is one world unit on "mapCanvas": a bar 1 x 0.16 floating above the
    // zombie (its pivot, below the bar, is the zombie's position).
    RectTransform& bar = CreateUiElement(world, "Hpbar", nullptr);
    bar.sizeDelta = glm::vec2(1.0f, 0.16f);
    // The pivot lies 4.2 bar heights below the lower edge, 4.2 x 0.16 = 0.672 units, so the bar
    // spans from 0.672 to 0.832 above the zombie's position.
    bar.pivot = glm::vec2(0.5f, -4.2f);
    auto& back = bar.gameObject().AddComponent<Image>();
    back.sprite = "hpbar_back";

    RectTransform& health = CreateUiElement(world, "Health", &bar.gameObject());
    health.anchorMin = glm::vec2(0.03f, 0.4f);
    health.anchorMax = glm::vec2(0.97f, 0.9f);
    // With no size of its own the rect is exactly the span between its anchors: 0.94 wide and half
    // the bar's height, 0.08.
    health.sizeDelta = glm::vec2(0.0f);
    auto& healthFill = health.gameObject().AddComponent<Image>();
    healthFill.sprite = "hpbar_fill";
    // A filled image is cropped to its fill amount, so the bar shortens without squashing its
    // picture.
    healthFill.type = ImageType::Filled;
    healthFill.fillMethod = FillMethod::Horizontal;

    RectTransform& life = CreateUiElement(world, "Life", &bar.gameObject());
    // A thinner strip under the health, 0.04 high; its top at 0.35 stays clear of the health's
    // lower edge at 0.4.
    life.anchorMin = glm::vec2(0.03f, 0.1f);
    life.anchorMax = glm::vec2(0.97f, 0.35f);
    life.sizeDelta = glm::vec2(0.0f);
    // "Life" itself draws nothing: it marks out the strip, and this child covers the whole of it.
    RectTransform& lifeFill = CreateUiElement(world, "Fill", &life.gameObject());
    lifeFill.anchorMin = glm::vec2(0.0f);
    lifeFill.anchorMax = glm::vec2(1.0f);
    lifeFill.sizeDelta = glm::vec2(0.0f);
    auto& lifeImage = lifeFill.gameObject().AddComponent<Image>();
    lifeImage.sprite = "lifebar_fill";
    lifeImage.type = ImageType::Filled;
    lifeImage.fillMethod = FillMethod::Horizontal;
    return bar.gameObject();
}

GameObject& CreateMapCanvas(World& world) {
    RectTransform& rect = CreateUiElement(world, "MapCanvas", nullptr);
    // On a canvas without size all anchors fall on one point, so a bar's place depends on its
    // anchored position alone.
    rect.sizeDelta = glm::vec2(0.0f);
    GameObject& canvas = rect.gameObject();
    canvas.tag = tag::kMapCanvas;
    canvas.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    // Flat on the field: canvas (u, v) is world (u - 16.6, v + 2), a little above the sprites.
    canvas.transform().SetPosition(glm::vec3(-WorldHealthBar::kOffset.x, 0.1f, -WorldHealthBar::kOffset.y));
    // Turns the canvas's upward axis along world +Z. A zombie at world (3, 5) has its bar at
    // canvas point (19.6, 3), which lands on (19.6 - 16.6, 3 + 2) = (3, 5) again.
    canvas.transform().SetLocalEulerAngles(kFlat);
    return canvas;
}

// Must run before a zombie or a bar is first asked for by its template name. The map canvas is no
// template and is made separately.
void RegisterZombieTemplates(World& world) {
    world.templates.Register(kZombieTemplate, BuildZombie);
    world.templates.Register(kHpbarTemplate, BuildHpbar);
}

}  // namespace lf
