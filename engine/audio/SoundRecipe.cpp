/*
 * Turns a JSON recipe into mono 16-bit samples by summing layers of waves or noise. make parses
 * the text, checks the length and hands each entry to readLayer, which fills a Layer through
 * Reader's range checks. Only when no error was recorded does addLayer render the layers, one
 * after another, into a shared float buffer. The sum is clamped and converted at the very end, so
 * layers may pass full scale together on the way.
 */
#include "engine/audio/SoundRecipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr float kTwoPi = 6.28318531f;
constexpr float kLowestHz = 20.0f;
// Just under half the synthesis rate: nothing above it can be made.
constexpr float kHighestHz = 11000.0f;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// A frequency moving over a layer's life, with u from 0 to 1. From 200 to 800 Hz, u = 0.5 gives
// 200 * 4^0.5 = 400. The ratio needs ends above zero, which Reader::glide ensures by reading them
// from kLowestHz up.
struct Glide {
    float from = 0.0f;
    float to = 0.0f;
    // Even in octaves: the same share of the layer for each doubling.
    float at(float u) const { return from == to ? from : from * std::pow(to / from, u); }
};

// One layer as read, holding the defaults for keys the recipe leaves out. Times are in seconds,
// pitch and filters in hertz. An empty filter is not applied, and an empty length runs to the
// clip's end.
struct Layer {
    Wave wave = Wave::Sine;
    std::optional<Glide> pitch;
    float gain = 0.5f;
    float start = 0.0f;
    std::optional<float> length;
    float attack = 0.002f;
    float decay = 0.0f;
    float release = 0.005f;
    std::optional<Glide> lowpass;
    std::optional<float> highpass;
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
};

// Reads the recipe's numbers, remembering the first thing wrong with them.
class Reader {
public:
    std::string error;

    // Checks the value as a double before narrowing it and writes `out` only on success, so that
    // callers can chain reads with && and stop at the first bad one.
    bool number(const Json& j, const std::string& what, float lo, float hi, float& out) {
        if (!j.is_number()) return fail(what + " must be a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi)
            return fail(what + " must lie in " + show(lo) + ".." + show(hi) + ", not " + j.dump());
        out = static_cast<float>(v);
        return true;
    }

    // A single number becomes a glide with equal ends, which Glide::at returns unchanged.
    bool glide(const Json& j, const std::string& what, Glide& out) {
        if (j.is_array()) {
            if (j.size() != 2) return fail(what + " must be a number or [from, to]");
            return number(j[0], what, kLowestHz, kHighestHz, out.from) &&
                   number(j[1], what, kLowestHz, kHighestHz, out.to);
        }
        if (!number(j, what, kLowestHz, kHighestHz, out.from)) return false;
        out.to = out.from;
        return true;
    }

    // Returns false so that a caller can record the reason and leave in one statement. A message
    // already held is kept.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

private:
    static std::string show(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
};

std::optional<Wave> waveNamed(const Json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string name = j.get<std::string>();
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

// Walks the keys that are present, so absent ones keep Layer's defaults and an unknown one is an
// error. The wave is read before the loop because the JSON object is visited in sorted key order,
// where 'pitch' comes before 'wave', and the check on 'pitch' must know whether the layer is
// noise. Start plus length may still run past the clip; addLayer cuts that off.
bool readLayer(const Json& j, float clipLength, Reader& r, Layer& layer) {
    if (!j.is_object()) return r.fail("must be an object");
    if (!j.contains("wave")) return r.fail("needs a 'wave'");
    const auto wave = waveNamed(j["wave"]);
    if (!wave) return r.fail("'wave' must be sine, triangle, square, saw or noise, not " + j["wave"].dump());
    layer.wave = *wave;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string what = "'" + key + "'";
        const Json& v = it.value();
        bool ok = true;
        if (key == "wave") {
            continue;
        } else if (key == "pitch") {
            if (layer.wave == Wave::Noise)
                return r.fail("noise has no 'pitch'; shape it with 'lowpass' and 'highpass'");
            ok = r.glide(v, what, layer.pitch.emplace());
        } else if (key == "gain") {
            ok = r.number(v, what, 0.0f, 1.0f, layer.gain);
        } else if (key == "start") {
            ok = r.number(v, what, 0.0f, clipLength, layer.start);
        } else if (key == "length") {
            ok = r.number(v, what, 0.001f, clipLength, layer.length.emplace());
        } else if (key == "attack") {
            ok = r.number(v, what, 0.0f, clipLength, layer.attack);
        } else if (key == "decay") {
            ok = r.number(v, what, 0.0f, 60.0f, layer.decay);
        } else if (key == "release") {
            ok = r.number(v, what, 0.0f, clipLength, layer.release);
        } else if (key == "lowpass") {
            ok = r.glide(v, what, layer.lowpass.emplace());
        } else if (key == "highpass") {
            ok = r.number(v, what, kLowestHz, kHighestHz, layer.highpass.emplace());
        } else if (key == "tremolo") {
            if (!v.is_array() || v.size() != 2) return r.fail("'tremolo' must be [rate, depth]");
            ok = r.number(v[0], "the tremolo's rate", 0.0f, 50.0f, layer.tremoloRate) &&
                 r.number(v[1], "the tremolo's depth", 0.0f, 1.0f, layer.tremoloDepth);
        } else {
            return r.fail("unknown key " + what);
        }
        if (!ok) return false;
    }
    if (layer.wave != Wave::Noise && !layer.pitch) return r.fail("a tonal wave needs a 'pitch'");
    return true;
}

// `phase` counts cycles, from 0 up to 1. The triangle rises from -1 at 0 to 1 at 0.5 and falls
// back. Noise has no phase: addLayer makes it from its own generator and does not call this for
// it.
float waveAt(Wave wave, float phase) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case Wave::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
        return 2.0f * phase - 1.0f;
    case Wave::Noise:
        break;
    }
    return 0.0f;
}

// The share of a one-pole filter's way to its input that one sample covers.
float onePole(float hz) { return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(SoundClip::kSynthesisRate)); }

// Adds one layer into `out`. Each layer draws its noise from its own fixed sequence, so a
// recipe always makes the same samples.
void addLayer(const Layer& layer, std::uint32_t noiseSeed, std::vector<float>& out) {
    const float rate = static_cast<float>(SoundClip::kSynthesisRate);
    const std::size_t first = static_cast<std::size_t>(std::lround(layer.start * rate));
    // A start equal to the clip's length is accepted by readLayer and adds nothing here.
    if (first >= out.size()) return;
    std::size_t last = out.size();
    // A start of 0.5 s and a length of 0.2 s cover samples 11025 up to 15435; in a clip of 0.6 s
    // the layer ends at 13230 instead.
    if (layer.length) last = std::min(last, first + static_cast<std::size_t>(std::lround(*layer.length * rate)));
    const float seconds = static_cast<float>(last - first) / rate;

    float phase = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    // The generator below would stay at 0 for good if it began there, so the lowest bit is forced
    // on.
    std::uint32_t noise = noiseSeed | 1u;
    // Fixed for the layer, so worked out once: 1000 Hz gives 1 - exp(-0.285), about 0.25. The
    // lowpass may glide and gets its share anew for each sample.
    const float highShare = layer.highpass ? onePole(*layer.highpass) : 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / rate;
        const float u = seconds > 0.0f ? t / seconds : 0.0f;

        float x;
        if (layer.wave == Wave::Noise) {
            // One xorshift step per sample; the 32-bit result is then scaled to -1..1.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            x = static_cast<float>(noise) * (2.0f / 4294967296.0f) - 1.0f;
        } else {
            x = waveAt(layer.wave, phase);
            // Adding up phase, rather than computing it from t, keeps the wave continuous while
            // the pitch glides. At 441 Hz each sample adds 0.02, which makes 50 samples a cycle.
            phase += layer.pitch->at(u) / rate;
            // Drops whole cycles, as waveAt expects a phase below 1.
            phase -= std::floor(phase);
        }
        if (layer.lowpass) {
            low += onePole(layer.lowpass->at(u)) * (x - low);
            x = low;
        }
        if (layer.highpass) {
            // `high` follows the slow part of the signal, and subtracting it leaves the fast part.
            // As this works on the lowpass's output, the two together pass a band.
            high += highShare * (x - high);
            x -= high;
        }

        // The envelope stages multiply into one level. The attack is linear: with 0.002 s, the
        // level at 0.001 s is one half.
        float level = layer.attack > 0.0f && t < layer.attack ? t / layer.attack : 1.0f;
        // Decay counts from the end of the attack; after `decay` seconds the level is down to 1/e,
        // about 0.37.
        if (layer.decay > 0.0f) level *= std::exp(-std::max(0.0f, t - layer.attack) / layer.decay);
        // Time to the layer's own end, which may come before the clip's. The fade multiplies
        // whatever level the decay has left, so the layer does not end in a click.
        const float left = static_cast<float>(last - i) / rate;
        if (layer.release > 0.0f && left < layer.release) level *= left / layer.release;
        // The cosine starts at 1, so the tremolo begins at full level and dips to 1 - depth half a
        // period later: a depth of 0.4 swings between 1 and 0.6.
        if (layer.tremoloDepth > 0.0f)
            level *= 1.0f - layer.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * layer.tremoloRate * t));
        out[i] += layer.gain * level * x;
    }
}

} // namespace

std::optional<SoundClip> SoundRecipe::make(const std::string& name, const std::string& text, std::string& error) {
    // The false turns parse exceptions off; bad text comes back as a discarded value instead.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    Reader r;
    float length = 0.0f;
    std::vector<Layer> layers;
    if (!doc.is_object()) {
        r.fail("must be an object with 'length' and 'layers'");
    } else if (!doc.contains("length") || !doc.contains("layers")) {
        r.fail("needs a 'length' and 'layers'");
    } else if (r.number(doc["length"], "'length'", 0.01f, kLongestClip, length)) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "length" && it.key() != "layers") r.fail("unknown key '" + it.key() + "'");
        const Json& list = doc["layers"];
        if (!list.is_array() || list.empty()) r.fail("'layers' must be a list of at least one layer");
        // Does not run once an error is recorded, be it an unknown key, a bad list or an earlier
        // layer. Messages count layers from 1.
        for (std::size_t i = 0; r.error.empty() && i < list.size(); ++i) {
            Layer layer;
            if (readLayer(list[i], length, r, layer))
                layers.push_back(layer);
            else
                r.error = "layer " + std::to_string(i + 1) + ": " + r.error;
        }
    }
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }

    const float rate = static_cast<float>(SoundClip::kSynthesisRate);
    std::vector<float> mixed(static_cast<std::size_t>(std::lround(length * rate)), 0.0f);
    // The seed depends on the layer's place in the list, so that two noise layers in a recipe do
    // not repeat each other's samples.
    for (std::size_t i = 0; i < layers.size(); ++i)
        addLayer(layers[i], 0x9e3779b9u + static_cast<std::uint32_t>(i) * 0x85ebca6bu, mixed);
    std::vector<std::int16_t> samples(mixed.size());
    std::transform(mixed.begin(), mixed.end(), samples.begin(), [](float x) {
        // The clamp comes before the scaling because a sum past full scale would not fit into 16
        // bits.
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    });
    return SoundClip(name, SoundClip::kSynthesisRate, std::move(samples));
}

} // namespace engine
