#pragma once
// Simple particle effects: continuous emission and bursts, lifetime, start speed and size, size
// and colour over life, play and stop. Particles fly in the object's local XY plane (a flat object
// lies on the play field) and are drawn as screen-aligned squares of the sprite (a soft dot by
// default). Game time drives them, or unscaled time with `useUnscaledTime` (interface effects
// that keep moving while the game is paused).
//
// In the world the renderer draws them with the sprites (by `sortingOrder`). An interface element
// sets `drawInWorld` = false and calls DrawScreen from its interface pass instead.
//
// No allocation while playing: the particle buffer is sized to `maxParticles` when it starts.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/render_types.h"

namespace lf {

class Painter;
class Renderer;

struct ParticleBurst {
    float time = 0.0f;  // seconds into each emission cycle
    int count = 10;
};

enum class ParticleSpace {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

class ParticleSystem : public Behaviour {
public:
    // --- emission
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;        // seconds of one emission cycle
    float rateOverTime = 10.0f;   // particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 256;
    float emitRadius = 0.0f;      // particles start inside this circle around the object
    float emitDirection = 90.0f;  // degrees in the local XY plane; 90 is local +Y
    float spreadAngle = 360.0f;   // width of the emission cone in degrees

    // --- start values: uniform between min and max
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;    // world units per second
    float startSizeMin = 0.2f, startSizeMax = 0.2f;      // world units (interface: see DrawScreen)
    float startRotationMin = 0.0f, startRotationMax = 0.0f;  // degrees
    float rotationSpeed = 0.0f;                          // degrees per second
    Color startColor;
    glm::vec2 gravity{0.0f};  // local XY units per second squared
    float drag = 0.0f;        // fraction of speed lost per second

    // --- over the lifetime (linear from birth to death)
    float sizeOverLifetimeStart = 1.0f, sizeOverLifetimeEnd = 1.0f;  // multipliers
    Color colorOverLifetimeStart = Color::White();                    // multiplied into startColor
    Color colorOverLifetimeEnd = Color::White();

    // --- texture-sheet animation: the sprite is a grid of frames played over each life
    bool textureSheet = false;
    int sheetTilesX = 1, sheetTilesY = 1;
    float sheetCycles = 1.0f;

    // --- drawing
    std::string sprite;  // empty: the built-in soft dot
    BlendMode blend = BlendMode::Alpha;
    int sortingOrder = 0;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool useUnscaledTime = false;
    bool drawInWorld = true;

    void Play();
    // Stops emitting; the living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now (also while stopped).
    void Emit(int count);
    // Emitting, or particles of the last emission still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the simulation by `dt` seconds (the tick does this every frame).
    void Simulate(float dt);

    struct Particle {
        glm::vec2 position;  // local XY (Local) or world X-Z (World)
        glm::vec2 velocity;
        float age, lifetime, size, rotation;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Current colour, size (world units) and texture sub-rectangle of a particle.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;
    Rect ParticleUv(const Particle& p) const;

    // Draws the particles in screen space: a particle at local (x, y) appears at
    // origin + (x, -y) * pixelsPerUnit, sized size * pixelsPerUnit (interface effects).
    void DrawScreen(Painter& painter, glm::vec2 origin, float pixelsPerUnit, const Color& tint = {}) const;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void OnTick() override;

private:
    float Random01();
    void EmitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    Renderer* renderer_ = nullptr;
};

}  // namespace lf
