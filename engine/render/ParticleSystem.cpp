/*
 * Throws particles in bursts and steps them until their age reaches `lifetime`. play() appends to
 * particles_, advance() moves them and drops the dead, and worldBounds() boxes those left.
 * Positions are in world space from birth, so a burst does not follow its node. Gravity and
 * lifetime are read at each step, so changing them also affects particles already in flight.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Vec3;

namespace {
const auto reg = registerComponent<ParticleSystem>("ParticleSystem")
                     .method("play", &ParticleSystem::play)
                     .method("stop", &ParticleSystem::stop);
} // namespace

void ParticleSystem::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("count", count, {0, kMostParticles});
    v.field("speed", speed);
    v.field("lifetime", lifetime, {0, 60});
    v.field("color", color);
    v.field("size", size, {0, 1000});
    v.field("gravity", gravity);
    v.field("playOnStart", playOnStart);
    v.field("onPlay", onPlay);
}

void ParticleSystem::onStart() {
    if (playOnStart) play();
}

void ParticleSystem::play() {
    // Raised before the lifetime test and before anything is thrown, so listeners also hear of a
    // burst that adds no particles.
    onPlay.invoke();
    if (lifetime <= 0.0f) return;
    const Vec3 origin = node().position();
    // The min keeps the unsigned subtraction from wrapping round.
    const auto room = static_cast<std::int32_t>(kMostParticles - std::min<std::size_t>(particles_.size(), kMostParticles));
    // With 9990 particles alive, a count of 20 throws 10; a negative count throws none.
    const std::int32_t thrown = std::clamp(count, 0, room);
    for (std::int32_t i = 0; i < thrown; ++i) {
        // A uniform direction on the sphere: uniform height and uniform angle around it.
        const float z = random_.range(-1.0f, 1.0f);
        const float angle = random_.range(0.0f, 6.2831853f);
        // The max keeps rounding from putting a negative number under the root, which would give
        // NaN.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vec3 dir{r * std::cos(angle), r * std::sin(angle), z};
        particles_.push_back({origin, dir * (speed * random_.range(0.5f, 1.0f)), 0.0f});
    }
}

void ParticleSystem::advance(float dt) {
    for (Particle& p : particles_) {
        // Velocity changes before position, so a particle at rest under gravity 9.81 already falls
        // 0.0981 in a first step of 0.1 seconds.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [&](const Particle& p) { return p.age >= lifetime; }),
                     particles_.end());
}

bool ParticleSystem::worldBounds(Bounds& out) const {
    return boundsAround(particles_, [](const Particle& p) { return p.position; }, size * 0.5f, out);
}

} // namespace engine
