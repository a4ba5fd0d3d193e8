#pragma once

#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Event.h"

#include <vector>

namespace engine {

// A burst effect: play() throws `count` particles from the node's world position in random
// directions at `speed`; each lives `lifetime` seconds of game time, falls under
// `gravity`, and shrinks and fades out towards its end.
class ParticleSystem final : public Renderer {
public:
    // Live particles at most, however many bursts are under way.
    static constexpr std::int32_t kMostParticles = 10000;

    // Particles a burst throws, 0..kMostParticles.
    std::int32_t count = 20;
    // World units per second.
    float speed = 3.0f;
    // Seconds.
    float lifetime = 0.6f;
    common::ColorRGBA color;
    // Edge length of one particle at birth, in world units.
    float size = 0.15f;
    // Downward acceleration, world units per second squared.
    float gravity = 9.81f;
    // Bursts once on start.
    bool playOnStart = false;
    // Raised with every burst, so that a scene can bind the effect's sound to it.
    Event<> onPlay;

    struct Particle {
        common::Vec3 position;
        common::Vec3 velocity;
        float age = 0.0f;
    };

    void fields(FieldVisitor& v) override;
    void onStart() override;
    bool worldBounds(Bounds& out) const override;

    // Adds one burst; bursts under way go on, and the burst is cut short where the live
    // particles would pass kMostParticles.
    void play();
    // Removes every particle.
    void stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves and ages the particles by `dt` seconds; dead ones go.
    void advance(float dt) override;
    bool movesByItself() const override { return true; }

private:
    std::vector<Particle> particles_;
    // Own numbers, so that effects never shift the game's random sequence.
    Random random_{0x9e3779b97f4a7c15ull};
};

} // namespace engine
