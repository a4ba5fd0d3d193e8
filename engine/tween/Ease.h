#pragma once

namespace engine {

// How a tween's progress through its duration maps to progress of its value.
// Every tween starts with kDefaultEase unless the tween's own maker says otherwise.
enum class Ease {
    Linear,  // constant speed
    InSine,  // starts slowly, a quarter sine wave
    OutQuad, // starts fast and slows down to the end (the default)
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t is clamped to 0..1, and 0 and 1 map to themselves.
float applyEase(Ease ease, float t);

} // namespace engine
