/*
 * Simulates a pool of short-lived particles and draws them as textured squares. Play starts an
 * emission cycle, and each tick passes its time step to Simulate, which ages and moves the living
 * particles before emitting new ones from bursts and the steady rate. Both sources go through
 * Emit, which enforces the particle cap, and EmitOne, which rolls the start values. Size, colour
 * and sheet frame are not stored per frame but derived from age over lifetime when asked for, so
 * drawing leaves the simulation unchanged.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/render/asset_cache.h"
#include "platform/render/painter.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

float ParticleSystem::Random01() {
    // xorshift64*: each system has its own stream so effects never change the game's random rolls.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits of the product divided by 2^24 give a value in [0, 1); a float holds 24 bits
    // exactly, so it never rounds up to 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

// Mixing in the serial gives systems with different serials different random sequences.
void ParticleSystem::OnCreate() { rng_ ^= serial() * 0xD1B54A32D192ED03ull; }

void ParticleSystem::OnActivate() {
    renderer_ = world().GetService<Renderer>();
    if (renderer_ != nullptr) renderer_->Add(this);
    if (playOnAwake) Play();
}

// Living particles are dropped too, so a reactivated system starts empty.
void ParticleSystem::OnDeactivate() {
    if (renderer_ != nullptr) renderer_->Remove(this);
    Stop(true);
}

void ParticleSystem::OnDestroyed() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

void ParticleSystem::Play() {
    if (static_cast<int>(particles_.capacity()) < maxParticles)
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    // Calling this while already emitting does not restart the cycle or repeat its bursts.
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    // Bursts at time 0 must fire here, because Simulate only fires those strictly later than the
    // cycle time before its step.
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0.0f) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    playing_ = !particles_.empty();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    if (static_cast<int>(particles_.capacity()) < maxParticles)
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    // Whatever exceeds maxParticles is dropped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::EmitOne() {
    auto range = [this](float a, float b) { return a + (b - a) * Random01(); };
    Particle p{};
    // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    const float angle = glm::radians(emitDirection + (Random01() - 0.5f) * spreadAngle);
    const glm::vec2 dir{std::cos(angle), std::sin(angle)};
    // The square root spreads particles evenly over the disc's area; without it they would crowd
    // the centre. A roll of 0.25 lands at half the radius, which encloses a quarter of the area.
    const float r = emitRadius * std::sqrt(Random01());
    const float a2 = Random01() * 6.2831853f;
    p.position = glm::vec2(std::cos(a2), std::sin(a2)) * r;
    p.velocity = dir * range(startSpeedMin, startSpeedMax);
    if (simulationSpace == ParticleSpace::World) {
        // Into world X-Z through the object's transform (its local XY plane lies on the field).
        const Transform& t = transform();
        const glm::vec3 wp = t.TransformPoint(glm::vec3(p.position, 0.0f));
        const glm::vec3 wv = t.TransformDirection(glm::vec3(p.velocity, 0.0f));
        p.position = {wp.x, wp.z};
        p.velocity = {wv.x, wv.z};
    }
    p.age = 0.0f;
    // The floor keeps the age / lifetime divisions away from zero.
    p.lifetime = std::max(1e-3f, range(startLifetimeMin, startLifetimeMax));
    p.size = range(startSizeMin, startSizeMax);
    p.rotation = range(startRotationMin, startRotationMax);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::OnTick() {
    const Clock& clock = world().clock;
    Simulate(useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move; dead particles are swapped out (order does not matter for soft effects).
    const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle now sits at index i, so i is not advanced and it gets its own
            // update next.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // The factor is clamped at 0, so a long step with strong drag stops a particle instead of
        // reversing it.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += rotationSpeed * dt;
        ++i;
    }
    if (emitting_) {
        const float before = cycleTime_;
        cycleTime_ += dt;
        for (const ParticleBurst& b : bursts)
            if (b.time > before && b.time <= cycleTime_) Emit(b.count);
        emitDebt_ += rateOverTime * dt;
        // The fraction carries over between steps: at 10 per second and 0.016 s steps the debt
        // grows by 0.16, and the seventh step reaches 1.12, emits one and keeps 0.12.
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping && duration > 0.0f) {
                // The overshoot is kept so the cycle does not drift: with a duration of 1, a time
                // of 1.05 becomes 0.05. Bursts up to 0.05 fire now, since the next step only looks
                // beyond it.
                cycleTime_ = std::fmod(cycleTime_, duration);
                for (const ParticleBurst& b : bursts)
                    if (b.time <= cycleTime_) Emit(b.count);
            } else {
                emitting_ = false;
            }
        }
    }
    playing_ = emitting_ || !particles_.empty();
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
    return p.color * Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.age / p.lifetime);
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

Rect ParticleSystem::ParticleUv(const Particle& p) const {
    if (!textureSheet || sheetTilesX * sheetTilesY <= 1) return Rect{0, 0, 1, 1};
    const int frames = sheetTilesX * sheetTilesY;
    // Staying below 1 keeps the end of life from wrapping back to the first frame when sheetCycles
    // is 1.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 0.9999f);
    const int frame = static_cast<int>(std::fmod(t * sheetCycles, 1.0f) * static_cast<float>(frames)) % frames;
    const float w = 1.0f / static_cast<float>(sheetTilesX), h = 1.0f / static_cast<float>(sheetTilesY);
    // Frames run left to right, then down: on a 4 by 2 sheet with one cycle, t = 0.7 gives frame
    // 5, column 1 of row 1, at u 0.25 and v 0.5.
    return Rect{static_cast<float>(frame % sheetTilesX) * w, static_cast<float>(frame / sheetTilesX) * h, w, h};
}

void ParticleSystem::DrawScreen(Painter& painter, glm::vec2 origin, float ppu, const Color& tint) const {
    if (particles_.empty()) return;
    // One texture serves all particles, so it is requested at the largest start size times the
    // larger lifetime multiplier (never below 1), and at least 4 pixels.
    const int px = std::max(4, static_cast<int>(startSizeMax * ppu * std::max(1.0f, std::max(sizeOverLifetimeStart, sizeOverLifetimeEnd))));
    const Texture* tex = sprite.empty() ? painter.assets().Builtin("@dot")
                                        : painter.assets().Sprite(sprite, px, px);
    if (tex == nullptr) return;
    for (const Particle& p : particles_) {
        const float s = ParticleSize(p) * ppu;
        const glm::vec2 c = origin + glm::vec2(p.position.x, -p.position.y) * ppu;
        painter.DrawTexture(tex, Rect{c.x - s * 0.5f, c.y - s * 0.5f, s, s}, ParticleColor(p) * tint,
                            ParticleUv(p), p.rotation, {0.5f, 0.5f}, blend);
    }
}

}  // namespace lf
