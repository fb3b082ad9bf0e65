/*
 * Builds the template objects of the heroes' attacks and registers one builder for each template
 * name. A builder starts from a flat root, adds collider, sprite and whatever body, animation,
 * light or particles the attack needs, and attaches the attack's behaviour last, when the other
 * components are in place. Damage, durations and owners are not set here.
 */
#include "game/attack_templates.h"

#include "attacks/basic_flecha.h"
#include "attacks/basic_proyectile.h"
#include "attacks/freeze_script.h"
#include "attacks/pet_script.h"
#include "attacks/poison_mago_script.h"
#include "attacks/spell_script.h"
#include "attacks/trap_script.h"
#include "lights/light2d.h"
#include "platform/animation/animator.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {

// Draw order of the attacks: above the floor, props and zombies, below the interface.
constexpr int kGroundEffectOrder = 4;  // trap, burning area, freeze
constexpr int kProjectileOrder = 12;   // bolt, arrow, fire ball, poison cloud
// Between the other two: a pet is drawn over a trap and under an arrow.
constexpr int kPetOrder = 9;

// A flat object lying on the play field; the hero sets its yaw when it fires.
GameObject& FlatRoot(World& world, const char* name) {
    GameObject& o = world.CreateObject(name);
    // The quarter turn about x lays the local xy plane on the ground and stands local z upright.
    // Collider sizes below therefore read as x and y across the field and z as height.
    o.transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    return o;
}

// With no drag a shot does not slow down by itself, and frozen rotation keeps a collision from
// spinning or tipping the flat sprite.
RigidBody& FlyingBody(GameObject& o, float mass) {
    RigidBody& rb = o.AddComponent<RigidBody>();
    rb.mass = mass;
    rb.drag = 0.0f;
    rb.freezeRotation = true;
    return rb;
}

SpriteRenderer& Sprite(GameObject& o, const char* sprite, glm::vec2 size, int order) {
    SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
    s.sprite = sprite;
    s.size = size;
    s.sortingOrder = order;
    return s;
}

Animator& Animated(GameObject& o, const char* set) {
    Animator& a = o.AddComponent<Animator>();
    a.animationSet = set;
    return a;
}

// A trail of sparks left behind in the world.
ParticleSystem& Trail(GameObject& parent, World& world, const char* name, Color from, Color to,
                      float rate, float size, int order) {
    // As a child the emitter travels with the attack, while world-space simulation leaves the
    // sparks already emitted where they are.
    GameObject& child = world.CreateObject(name, &parent);
    ParticleSystem& p = child.AddComponent<ParticleSystem>();
    p.sprite = "spark";
    p.rateOverTime = rate;
    // A cap with room to spare: the highest rate passed in is 40 per second, and with lives of up
    // to 0.5 s that keeps about 20 sparks alive.
    p.maxParticles = 64;
    p.startLifetimeMin = 0.25f;
    p.startLifetimeMax = 0.5f;
    p.startSpeedMin = 0.2f;
    p.startSpeedMax = 0.8f;
    // Sizes run from 60 percent of `size` up to all of it: 0.25 gives 0.15 to 0.25.
    p.startSizeMin = size * 0.6f;
    p.startSizeMax = size;
    p.startColor = from;
    // Only the colour of `to` is used; its alpha is replaced by 0 so that the sparks fade out
    // instead of vanishing at full strength.
    p.colorOverLifetimeEnd = Color{to.r, to.g, to.b, 0.0f};
    p.sizeOverLifetimeEnd = 0.3f;
    p.emitRadius = 0.15f;
    p.simulationSpace = ParticleSpace::World;
    p.blend = BlendMode::Additive;
    p.sortingOrder = order;
    return p;
}

// A small light the attack carries so that it reads on the dark maps.
Light2D& Glow(World& world, GameObject& parent, float radius, Color color) {
    GameObject& o = world.CreateObject("Glow", &parent);
    Light2D& light = o.AddComponent<Light2D>();
    light.lightType = LightTypeSetting::Radial;
    light.lightRadius = radius;
    light.lightColor = color;
    light.lightDetail = static_cast<int>(LightDetailSetting::Rays_32);
    light.shadowLayer = 1u << layer::kMapSolid;  // walls cast its shadows; bodies do not
    return light;
}

GameObject& BuildBolt(World& world) {
    GameObject& o = FlatRoot(world, template_name::kMageBolt);
    // This layer brings the bolt under the collision exceptions set in RegisterAttackTemplates;
    // without it, bolts would not be covered by them.
    o.layer = layer::kArrows;
    FlyingBody(o, 0.15f);
    o.AddComponent<SphereCollider>().radius = 0.3f;
    Sprite(o, "mage_bolt_0", {0.9f, 0.9f}, kProjectileOrder);
    Animated(o, "mage_bolt");
    Glow(world, o, 1.6f, Color{0.35f, 0.75f, 0.9f, 1.0f});
    // One order below the bolt, so the sparks are drawn behind it.
    Trail(o, world, "Trail", Color::Hex(0xe9fdffff), Color::Hex(0x5fd0ffff), 30.0f, 0.25f,
          kProjectileOrder - 1);
    o.AddComponent<BasicProyectile>();
    return o;
}

GameObject& BuildFireSpell(World& world) {
    GameObject& o = FlatRoot(world, template_name::kMageFireSpell);
    o.layer = layer::kArrows;
    FlyingBody(o, 0.2f);
    // A temporary that is never attached to an object. Reading its default keeps the box equal to
    // SpellScript's own `flyingSize` without repeating the numbers.
    SpellScript probe;  // the template's collider sizes
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = probe.flyingSize;
    Sprite(o, "fire_spell_fly_0", {1.65f, 1.1f}, kProjectileOrder);
    Animated(o, "fire_spell");
    Glow(world, o, 3.2f, Color{0.95f, 0.5f, 0.15f, 1.0f});
    ParticleSystem& embers = Trail(o, world, "Embers", Color::Hex(0xffd23fff),
                                   Color::Hex(0xe0401aff), 40.0f, 0.35f, kProjectileOrder - 1);
    // Overrides the helper's 0.8, so embers scatter faster than the sparks of other trails.
    embers.startSpeedMax = 1.5f;
    o.AddComponent<SpellScript>();
    return o;
}

GameObject& BuildPoisonCloud(World& world) {
    GameObject& o = FlatRoot(world, template_name::kMagePoisonCloud);
    FlyingBody(o, 0.2f);
    SphereCollider& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = 1.1f;
    // A trigger reports overlaps without blocking, so the cloud is not stopped by what it touches.
    // Its layer is not set here, so the exceptions for arrows do not apply to it.
    sphere.SetTrigger(true);
    Sprite(o, "poison_cloud_0", {2.6f, 2.6f}, kProjectileOrder);
    Animated(o, "poison_cloud");
    Glow(world, o, 2.4f, Color{0.3f, 0.7f, 0.2f, 1.0f});
    ParticleSystem& bubbles = Trail(o, world, "Bubbles", Color::Hex(0xc9ff9aff),
                                    Color::Hex(0x3fbf3aff), 18.0f, 0.3f, kProjectileOrder - 1);
    // Spreads the bubbles over nearly the whole cloud, whose collider has radius 1.1, instead of
    // the helper's narrow 0.15.
    bubbles.emitRadius = 1.0f;
    bubbles.startLifetimeMax = 0.9f;
    // Alpha blending keeps the bubbles' own green; additive blending would brighten what lies
    // beneath.
    bubbles.blend = BlendMode::Alpha;
    o.AddComponent<PoisonMagoScript>();
    return o;
}

GameObject& BuildFreeze(World& world) {
    GameObject& o = FlatRoot(world, template_name::kMageFreeze);
    // Kinematic: zombies cannot shove the zone; it still meets their dynamic bodies.
    o.AddComponent<RigidBody>().SetKinematic(true);
    CapsuleCollider& capsule = o.AddComponent<CapsuleCollider>();
    capsule.direction = 2;  // the local axis that stands upright on a flat object: a circle
    capsule.radius = 2.0f;
    // Twice the radius, which leaves the capsule no straight part. On the ground it covers a
    // circle 4 units across, and the 4.4 sprite reaches 0.2 past it on each side.
    capsule.height = 4.0f;
    capsule.SetTrigger(true);
    Sprite(o, "freeze", {4.4f, 4.4f}, kGroundEffectOrder);
    Animated(o, "freeze");

    GameObject& lightObject = world.CreateObject("Light", &o);
    Light2D& light = lightObject.AddComponent<Light2D>();
    light.lightType = LightTypeSetting::Radial;
    light.lightRadius = 4.5f;
    light.lightColor = Color{0.45f, 0.8f, 1.0f, 1.0f};
    light.lightDetail = static_cast<int>(LightDetailSetting::Rays_100);
    light.shadowLayer = 1u << layer::kMapSolid;

    // Frost that keeps drifting after the zone has gone: the "effects only" part of its life.
    GameObject& frost = world.CreateObject("Frost", &o);
    ParticleSystem& p = frost.AddComponent<ParticleSystem>();
    p.sprite = "spark";
    // One run of a second: the last sparks appear near 1 s and live at most 1.6 s, so the frost is
    // gone by about 2.6 s.
    p.looping = false;
    p.duration = 1.0f;
    p.rateOverTime = 40.0f;
    // A burst of 40 at the start plus 40 over the second makes about 80 sparks, under the cap of
    // 128.
    p.bursts.push_back({0.0f, 40});
    p.maxParticles = 128;
    p.emitRadius = 2.0f;
    p.startLifetimeMin = 0.8f;
    p.startLifetimeMax = 1.6f;
    p.startSpeedMin = 0.1f;
    p.startSpeedMax = 0.6f;
    p.startSizeMin = 0.15f;
    p.startSizeMax = 0.35f;
    p.startColor = Color::Hex(0xe8fbffff);
    p.colorOverLifetimeEnd = Color{0.44f, 0.78f, 1.0f, 0.0f};
    p.simulationSpace = ParticleSpace::World;
    p.blend = BlendMode::Additive;
    p.sortingOrder = kGroundEffectOrder + 1;
    o.AddComponent<FreezeScript>();
    return o;
}

GameObject& BuildFlecha(World& world) {
    GameObject& o = FlatRoot(world, template_name::kFlecha);
    o.tag = tag::kProyectil;
    o.layer = layer::kArrows;
    FlyingBody(o, 0.2f);
    // Long in x and thin in y, like the sprite, while the full unit in z is height above and below
    // the field.
    o.AddComponent<BoxCollider>().size = glm::vec3(1.0f, 0.16f, 1.0f);
    Sprite(o, "flecha", {1.1f, 0.28f}, kProjectileOrder);
    GameObject& fire = world.CreateObject("FireParticles", &o);
    ParticleSystem& flames = fire.AddComponent<ParticleSystem>();
    flames.sprite = "spark";
    flames.rateOverTime = 45.0f;
    flames.maxParticles = 64;
    flames.startLifetimeMin = 0.2f;
    flames.startLifetimeMax = 0.4f;
    flames.startSpeedMin = 0.3f;
    flames.startSpeedMax = 0.9f;
    flames.startSizeMin = 0.12f;
    flames.startSizeMax = 0.28f;
    flames.startColor = Color::Hex(0xffd23fff);
    flames.colorOverLifetimeEnd = Color{0.88f, 0.25f, 0.1f, 0.0f};
    flames.simulationSpace = ParticleSpace::World;
    flames.blend = BlendMode::Additive;
    // Above the arrow, unlike the trails, which are drawn behind their attack.
    flames.sortingOrder = kProjectileOrder + 1;
    // A new arrow has its flames off; the behaviour is handed the child so that it can reach them.
    fire.SetActive(false);
    o.AddComponent<BasicFlecha>().FireParticles = &fire;
    return o;
}

GameObject& BuildTrap(World& world) {
    GameObject& o = FlatRoot(world, template_name::kTrap);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = glm::vec3(1.3f, 1.3f, 1.0f);
    // TrapScript springs from OnTriggerStay, so the box has to be a trigger; a solid one would
    // block zombies instead.
    box.SetTrigger(true);
    Sprite(o, "trap_setup_0", {1.5f, 1.5f}, kGroundEffectOrder);
    Animated(o, "trap");
    o.AddComponent<TrapScript>();
    return o;
}

GameObject& BuildPet(World& world) {
    GameObject& o = FlatRoot(world, template_name::kPet);
    o.tag = tag::kPet;
    RigidBody& rb = o.AddComponent<RigidBody>();
    rb.mass = 1.0f;
    // Drag makes a shove die away, where the projectiles with their zero drag would keep drifting.
    rb.drag = 5.0f;
    rb.freezeRotation = true;
    SphereCollider& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.SetTrigger(true);
    PathAgent& agent = o.AddComponent<PathAgent>();
    agent.updateRotation = false;  // a flat sprite: the pet turns itself towards its travel
    agent.acceleration = 20.0f;
    Sprite(o, "pet", {1.0f, 1.0f}, kPetOrder);
    // Despite its name this child is a particle trail, not a light like the ones Glow() builds.
    Trail(o, world, "Glow", Color::Hex(0xffcf6bff), Color::Hex(0xff8a1fff), 12.0f, 0.25f,
          kPetOrder - 1);
    o.AddComponent<PetScript>();
    return o;
}

}  // namespace

// Without a physics service the collision rules are skipped and the templates are still
// registered.
void RegisterAttackTemplates(World& world) {
    // Projectiles leave from inside the caster's reach and fly in bunches (the volley): they pass
    // through heroes and through each other, and stop at zombies, walls and props.
    if (auto* physics = world.GetService<Physics>()) {
        physics->SetLayerCollision(layer::kArrows, layer::kHeroes, false);
        physics->SetLayerCollision(layer::kArrows, layer::kArrows, false);
    }
    // Each builder names its root with the same constant it is registered under here, so a changed
    // name has to be changed in both places.
    world.templates.Register(template_name::kMageBolt, BuildBolt);
    world.templates.Register(template_name::kMageFireSpell, BuildFireSpell);
    world.templates.Register(template_name::kMagePoisonCloud, BuildPoisonCloud);
    world.templates.Register(template_name::kMageFreeze, BuildFreeze);
    world.templates.Register(template_name::kFlecha, BuildFlecha);
    world.templates.Register(template_name::kTrap, BuildTrap);
    world.templates.Register(template_name::kPet, BuildPet);
}

}  // namespace lf
