#pragma once
// The particle emitter's 64-bit Mersenne Twister, seeded when it is first drawn from: seed() only
// records the seed, so an emitter that is reset, moved or detached without drawing never builds the
// engine's 2.5 KB state. Copies carry the state bit for bit once it is built (the seed before), so a
// copy continues exactly the sequence the original would.
#include <cstdint>
#include <new>
#include <random>

class EmitterGenerator {
public:
    explicit EmitterGenerator(std::uint64_t seed = 0) : seed_(seed) {}
    EmitterGenerator(const EmitterGenerator& other) { CopyFrom(other); }
    EmitterGenerator& operator=(const EmitterGenerator& other) {
        if (&other != this) CopyFrom(other);
        return *this;
    }

    // The sequence restarts from `seed` (as std::mt19937_64::seed).
    void seed(std::uint64_t seed) {
        seed_ = seed;
        built_ = false;
    }
    // The engine, built from the seed at the first call after a seed.
    std::mt19937_64& Engine() {
        if (!built_) {
            ::new (static_cast<void*>(storage_)) std::mt19937_64(seed_);
            built_ = true;
        }
        return *std::launder(reinterpret_cast<std::mt19937_64*>(storage_));
    }
    std::uint64_t operator()() { return Engine()(); }

    // Whether the next draws are those of the given engine.
    friend bool operator==(const EmitterGenerator& a, const std::mt19937_64& b) {
        return a.built_ ? *std::launder(reinterpret_cast<const std::mt19937_64*>(a.storage_)) == b
                        : std::mt19937_64(a.seed_) == b;
    }

private:
    void CopyFrom(const EmitterGenerator& other) {
        seed_ = other.seed_;
        built_ = other.built_;
        if (built_)
            ::new (static_cast<void*>(storage_))
                std::mt19937_64(*std::launder(reinterpret_cast<const std::mt19937_64*>(other.storage_)));
    }

    std::uint64_t seed_ = 0;
    bool built_ = false;
    // The engine once built (trivially destructible: nothing to release).
    alignas(std::mt19937_64) unsigned char storage_[sizeof(std::mt19937_64)];
};
