// The mixer: voices summed into stereo frames, clipped at full scale.

#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Mixer;
using engine::SoundClip;
using engine::VoiceSettings;

constexpr int kRate = 22050;

// A clip at the mixer's own rate holding exactly these levels (multiples of 1/32768).
std::shared_ptr<const SoundClip> clipOf(const std::vector<float>& levels, int rate = kRate) {
    std::vector<std::int16_t> samples;
    for (float l : levels) samples.push_back(static_cast<std::int16_t>(std::lround(l * 32768.0f)));
    return std::make_shared<const SoundClip>("test", rate, std::move(samples));
}

struct Frames {
    std::vector<float> left, right;
};

Frames mixFrames(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames, 99.0f);
    mixer.mix(out.data(), frames);
    Frames f;
    for (std::size_t i = 0; i < frames; ++i) {
        f.left.push_back(out[2 * i]);
        f.right.push_back(out[2 * i + 1]);
    }
    return f;
}

TEST(Mixer, TwoClipsAddUpSampleForSampleWithTheirGainsAndPans) {
    Mixer mixer(kRate);
    // The first only on the left at full level, the second centred at half.
    mixer.start(1, clipOf({0.25f, -0.5f, 0.5f, 0.125f}), {1.0f, -1.0f});
    mixer.start(2, clipOf({0.5f, 0.5f, -0.25f}), {0.5f, 0.0f});
    const Frames f = mixFrames(mixer, 6);
    EXPECT_EQ(f.left, (std::vector<float>{0.5f, -0.25f, 0.375f, 0.125f, 0.0f, 0.0f}));
    EXPECT_EQ(f.right, (std::vector<float>{0.25f, 0.25f, -0.125f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mixer.voiceCount(), 0u) << "both played to their end";

    // A pan part of the way keeps the near side full and takes the far side down by as much.
    mixer.start(3, clipOf({0.5f}), {1.0f, 0.5f});
    const Frames panned = mixFrames(mixer, 1);
    EXPECT_EQ(panned.left[0], 0.25f);
    EXPECT_EQ(panned.right[0], 0.5f);
}

TEST(Mixer, ASumPastFullScaleIsHeldAtFullScaleNeverWrapped) {
    Mixer mixer(kRate);
    mixer.start(1, clipOf({0.75f, -0.75f, 0.5f}), {});
    mixer.start(2, clipOf({0.75f, -0.75f, 0.25f}), {});
    std::vector<std::int16_t> out(6);
    mixer.mix(out.data(), 3);
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, 32767, -32767, -32767, 24575, 24575}));
}

TEST(Mixer, PitchAndTheClipsOwnRateSetHowFastItIsRead) {
    // Twice the rate reads every other sample; a clip made at half the output's rate is
    // read between its samples.
    Mixer mixer(kRate);
    mixer.start(1, clipOf({0.0f, 0.125f, 0.25f, 0.375f, 0.5f}), {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(mixFrames(mixer, 3).left, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(mixer.voiceCount(), 0u);

    Mixer twiceAsFast(2 * kRate);
    twiceAsFast.start(1, clipOf({0.0f, 0.5f, 0.25f}), {});
    EXPECT_EQ(mixFrames(twiceAsFast, 7).left, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f}));
}

TEST(Mixer, ALoopPlaysOnUntilStoppedAndAFullHouseDropsTheOldestOneShot) {
    Mixer mixer(kRate);
    mixer.start(1, clipOf({0.25f, 0.5f}), {1.0f, 0.0f, 1.0f, true});
    EXPECT_EQ(mixFrames(mixer, 5).left, (std::vector<float>{0.25f, 0.5f, 0.25f, 0.5f, 0.25f}));
    EXPECT_TRUE(mixer.isPlaying(1));
    mixer.stop(1);
    EXPECT_EQ(mixFrames(mixer, 2).left, (std::vector<float>{0.0f, 0.0f}));

    const auto longClip = clipOf(std::vector<float>(100, 0.0f));
    mixer.start(1, longClip, {1.0f, 0.0f, 1.0f, true});
    for (engine::SoundId id = 2; id <= Mixer::kMaxVoices; ++id) mixer.start(id, longClip, {});
    ASSERT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    mixer.start(100, longClip, {});
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    EXPECT_TRUE(mixer.isPlaying(1)) << "the loop stays";
    EXPECT_FALSE(mixer.isPlaying(2)) << "the oldest one-shot made room";
    EXPECT_TRUE(mixer.isPlaying(100));
}

} // namespace
