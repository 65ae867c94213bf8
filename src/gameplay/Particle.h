#pragma once
// One live particle of an emitter, and the store of an emitter's particles.
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <deque>

#include "core/Limits.h"
#include "core/Vector.h"
#include "ecs/Entity.h"

struct Particle {
    Entity owner = NoEntity;  // the emitter's entity when the particle was spawned
    float lifetime = 0.0f;    // seconds the particle lives
    float age = 0.0f;         // seconds lived so far
    Vector3 position{};       // relative to the emitter
    float rotation = 0.0f;
    Vector3 size{};
    Vector3 velocity{};       // units per second, constant over the particle's life
    Vector4 colour{};
};

// What the pre-warms may still do before the next frame: particles stored, and units of work (see
// Limits::MaxPreWarmWorkPerFrame). ParticleSystem refills it every frame.
struct ParticleBudget {
    std::uint64_t spawns = Limits::MaxParticleSpawnsPerFrame;
    std::uint64_t work = Limits::MaxPreWarmWorkPerFrame;
};

// The particles one emission update may still store: its share of what the emitters of a frame
// may store together (Limits::MaxParticleSpawnsPerFrame). Spawns that no store can keep, and the
// particles a burst would push out of its own ring, take nothing from it.
struct SpawnGrant {
    std::uint64_t allowed = 0;  // particles it may still store
    std::uint64_t used = 0;     // particles it stored
    // When it runs out with spawns left: true refuses them (the rest of the update runs without
    // storing); false makes the update wait where it stands until it is continued with more.
    bool final = true;
};

// The live particles of one emitter: appended at the back, the oldest removable from the front,
// and any one removable by moving the last into its place (so the order is not the age order).
// Every store counts toward one total over all stores (Limits::MaxLiveParticles); moving a store
// takes the particles over and leaves the source empty.
class ParticleStore {
public:
    ParticleStore() = default;
    ~ParticleStore() { Clear(); }
    ParticleStore(const ParticleStore&) = delete;
    ParticleStore& operator=(const ParticleStore&) = delete;
    ParticleStore(ParticleStore&& other) noexcept : particles_(std::move(other.particles_)) { other.particles_.clear(); }
    ParticleStore& operator=(ParticleStore&& other) noexcept {
        if (&other != this) {
            Clear();
            particles_.swap(other.particles_);
        }
        return *this;
    }

    std::size_t Size() const { return particles_.size(); }
    bool Empty() const { return particles_.empty(); }
    Particle& operator[](std::size_t i) { return particles_[i]; }
    const Particle& operator[](std::size_t i) const { return particles_[i]; }

    // Whether one more particle fits both this store's and the total limit.
    bool HasRoom() const {
        return particles_.size() < Limits::MaxParticlesPerEmitter && LiveTotal() < Limits::MaxLiveParticles;
    }
    // Appends; the caller checked HasRoom.
    void PushBack(const Particle& p) {
        particles_.push_back(p);
        total_.fetch_add(1, std::memory_order_relaxed);
    }
    void PopFront() {
        particles_.pop_front();
        total_.fetch_sub(1, std::memory_order_relaxed);
    }
    // Removes the particle at i: the last one takes its place.
    void RemoveAt(std::size_t i) {
        if (i + 1 != particles_.size()) particles_[i] = particles_.back();
        particles_.pop_back();
        total_.fetch_sub(1, std::memory_order_relaxed);
    }
    void Clear() {
        if (particles_.empty()) return;
        total_.fetch_sub(particles_.size(), std::memory_order_relaxed);
        // Give the memory back: a store that once held many particles keeps none of them.
        std::deque<Particle>().swap(particles_);
    }

    // Live particles of all stores.
    static std::size_t LiveTotal() { return total_.load(std::memory_order_relaxed); }

private:
    std::deque<Particle> particles_;
    static inline std::atomic<std::size_t> total_{0};
};
