// Sound: mixing one device buffer (512 frames at 48 kHz, 10.7 ms of sound) with 1, 8 and
// the full 32 voices, which must take a small share of the buffer's own time and allocate
// nothing; and making every clip of the game from its recipe, with the bytes they hold.

#include "CountAllocations.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundClips.h"
#include "engine/scene/Assets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using bench_support::allocations;

namespace {

constexpr std::size_t kBufferFrames = 512;
constexpr int kDeviceRate = 48000;

std::vector<std::string> gameClipNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(engine::Assets::root() / "sounds"))
        names.push_back(e.path().stem().string());
    return names;
}

void BM_MixBuffer(benchmark::State& state) {
    const auto names = gameClipNames();
    engine::Mixer mixer(kDeviceRate);
    std::vector<std::int16_t> out(2 * kBufferFrames);
    const auto voices = static_cast<std::size_t>(state.range(0));
    engine::SoundId id = 1;
    auto refill = [&] {
        // Loops, so that every voice plays through every buffer measured; pitched off 1, so
        // every sample is read between two.
        for (; mixer.voiceCount() < voices; ++id)
            mixer.start(id, engine::SoundClips::load(names[id % names.size()]), {0.5f, 0.3f, 1.07f, true});
    };
    refill();
    mixer.mix(out.data(), kBufferFrames); // the scratch buffer grows once
    const long long before = allocations.load();
    for (auto _ : state) {
        mixer.mix(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    // Seconds of sound mixed per second of work: how many times faster than it plays.
    state.counters["times_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBufferFrames / kDeviceRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

void BM_MakeEveryGameClip(benchmark::State& state) {
    const auto names = gameClipNames();
    for (auto _ : state) {
        engine::SoundClips::clear();
        for (const std::string& name : names) benchmark::DoNotOptimize(engine::SoundClips::load(name));
    }
    state.counters["clips"] = static_cast<double>(names.size());
    state.counters["kilobytes_held"] = static_cast<double>(engine::SoundClips::bytesHeld()) / 1024.0;
}
BENCHMARK(BM_MakeEveryGameClip)->Unit(benchmark::kMillisecond);

} // namespace
