// Sound recipes: the game's clips, made from a few lines of JSON.

#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::SoundClip;
using engine::SoundRecipe;

// A refused recipe throws with its message, so the test fails with the reason instead of
// dereferencing an empty result.
SoundClip make(const std::string& recipe) {
    std::string error;
    auto clip = SoundRecipe::make("test", recipe, error);
    if (!clip) throw std::runtime_error(error);
    return *clip;
}

// The counterpart of make: the recipe must yield no clip, and the message is handed back for the
// caller to check. If a clip does come out, the failure names the recipe and the test goes on.
std::string refusal(const std::string& recipe) {
    std::string error;
    EXPECT_FALSE(SoundRecipe::make("test", recipe, error)) << recipe;
    return error;
}

// One step of a 16-bit sample; the tolerances are counted in these, to allow for rounding to whole
// samples.
constexpr float kStep = 1.0f / 32768.0f;
constexpr float kTwoPi = 6.28318531f;

TEST(SoundRecipe, ASteadySineIsItsWaveSampleForSample) {
    const SoundClip c = make(R"({"length": 0.1, "layers": [
        {"wave": "sine", "pitch": 441, "gain": 0.5, "attack": 0, "release": 0}]})");
    EXPECT_EQ(c.sampleRate(), SoundClip::kSynthesisRate);
    EXPECT_EQ(c.frames(), 2205u);
    // At 441 Hz a period is 22050 / 441 = 50 frames: 12 is next to the crest, 25 at the middle
    // crossing, 1000 after 20 whole periods. The last frame, 2204, would show a phase that drifts.
    for (std::size_t i : {0u, 7u, 12u, 25u, 1000u, 2204u})
        EXPECT_NEAR(c.sample(i), 0.5f * std::sin(kTwoPi * 441.0f * static_cast<float>(i) / 22050.0f), 2 * kStep) << i;
}

TEST(SoundRecipe, LayersStartWhereTheySayTheEnvelopeShapesThemAndTheSumIsClipped) {
    const SoundClip c = make(R"({"length": 0.2, "layers": [
        {"wave": "square", "pitch": 100, "gain": 0.8, "attack": 0, "release": 0, "length": 0.1},
        {"wave": "square", "pitch": 100, "gain": 0.8, "attack": 0, "release": 0, "start": 0.05, "decay": 0.05}]})");
    // The first alone, then both summed past full scale, then the second decaying alone.
    EXPECT_NEAR(c.sample(10), 0.8f, kStep);
    // The second layer starts at 0.05 s, frame 1102.5, taken as 1103. A period is 220.5 frames, so
    // ten frames later both squares are in their high half and add instead of cancelling.
    EXPECT_NEAR(c.sample(1103 + 10), 1.0f, kStep) << "0.8 + 0.8 held at full scale";
    // The decay counts from the layer's own start: 2215 - 1103 = 1112 frames, about 0.0504 s,
    // which leaves 0.8 * exp(-1.009), about 0.29. The first layer ended at frame 2205.
    const float decayed = 0.8f * std::exp(-(2205.0f + 10.0f - 1103.0f) / 22050.0f / 0.05f);
    EXPECT_NEAR(c.sample(2205 + 10), decayed, 2 * kStep);
    // An attack rises from silence; a release falls to it at the layer's end.
    const SoundClip soft = make(R"({"length": 0.1, "layers": [
        {"wave": "square", "pitch": 50, "gain": 1, "attack": 0.01, "release": 0.01}]})");
    EXPECT_NEAR(soft.sample(0), 0.0f, kStep);
    // An attack of 0.01 s lasts 220.5 frames and rises in a straight line, so frame 110 stands at
    // about 0.499. The release mirrors it: one frame before the end, 1 / 220.5 is left.
    EXPECT_NEAR(soft.sample(110), 110.0f / 220.5f, 2 * kStep);
    EXPECT_NEAR(soft.sample(2204), -1.0f / 220.5f, 2 * kStep) << "the last frame, in the wave's low half";
}

TEST(SoundRecipe, NoiseIsTheSameEveryTimeItIsMade) {
    const std::string recipe = R"({"length": 0.05, "layers": [{"wave": "noise", "lowpass": [4000, 500]}]})";
    const SoundClip a = make(recipe);
    const SoundClip b = make(recipe);
    ASSERT_EQ(a.frames(), b.frames());
    // Two silent clips would also be equal sample for sample, so at least one sample must differ
    // from zero.
    bool heard = false;
    for (std::size_t i = 0; i < a.frames(); ++i) {
        ASSERT_EQ(a.sample(i), b.sample(i)) << i;
        heard = heard || a.sample(i) != 0.0f;
    }
    EXPECT_TRUE(heard);
}

TEST(SoundRecipe, ABrokenRecipeIsRefusedWithWhatIsWrong) {
    // Each error is a fragment to be found in the message, not the whole of it. Layers are
    // numbered from 1, so the bad wave in the second entry is reported as layer 2. A pitch given
    // as a pair is held to the range at its end too: 440 is fine, 30000 is not.
    const struct {
        const char* recipe;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"([1, 2])", "must be an object"},
        {R"({"length": 0.1})", "needs a 'length' and 'layers'"},
        {R"({"length": 9, "layers": [{"wave": "noise"}]})", "'length' must lie in 0.01..4"},
        {R"({"length": 0.1, "layers": []})", "at least one layer"},
        {R"({"length": 0.1, "layers": [{"wave": "noise"}], "loud": true})", "unknown key 'loud'"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "pitch": 440}, {"wave": "hum"}]})", "layer 2: 'wave' must be"},
        {R"({"length": 0.1, "layers": [{"wave": "sine"}]})", "layer 1: a tonal wave needs a 'pitch'"},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "pitch": 300}]})", "layer 1: noise has no 'pitch'"},
        {R"({"length": 0.1, "layers": [{"wave": "saw", "pitch": [440, 30000]}]})", "layer 1: 'pitch' must lie in 20..11000"},
        {R"({"length": 0.1, "layers": [{"wave": "saw", "pitch": 440, "gain": "loud"}]})", "layer 1: 'gain' must be a number"},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "tremolo": [5]}]})", "layer 1: 'tremolo' must be [rate, depth]"},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "echo": 1}]})", "layer 1: unknown key 'echo'"},
    };
    for (const auto& c : cases) {
        const std::string error = refusal(c.recipe);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.recipe << " -> " << error;
    }
}

} // namespace
