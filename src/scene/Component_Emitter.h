#pragma once
// A particle emitter: six modules of settings, a few timers, a store of live particles and its own
// 64-bit Mersenne Twister. ParticleSystem runs it once per frame. No pass draws the particles; what
// the game observes is the moment a finished emitter with stop action 1 removes its entity.
//
// Every random choice is a RandomRange on the emitter's generator, in the order SpawnParticle
// documents, so a fixed seed repeats the particles exactly. Main thread only, except that prefab
// records are read (FromJson) on loader threads.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "assets/AssetPointer.h"
#include "ecs/ComponentOf.h"
#include "gameplay/EmitterModules.h"
#include "gameplay/Particle.h"
#include "scene/EmitterGenerator.h"

class Material;
class Model;
class ParticleSystem;

// A when a equals b (nothing drawn); otherwise lo + (hi - lo) * u with u the generator's next
// output times 2^-64 (0 <= u <= 1).
float RandomRange(float a, float b, std::mt19937_64& generator);

class Component_Emitter : public ComponentOf<Component_Emitter, ParticleSystem> {
public:
    static constexpr const char* TypeNameValue = "Component_Emitter";

    // Stored: "material" and "model" (ids; 0 unless bound; anything but an unsigned 64-bit integer
    // reads as 0), then the six module objects (absent keys read as 0, false and zero vectors,
    // EmitterModules.h; bursts are appended to those already held). A copy takes every module
    // setting (bursts with their running values) and the extra particles as well; not the timers,
    // the particles or the generator.
    template <class V>
    static void Fields(V& v) {
        using C = Component_Emitter;
        v("material", &C::material);
        v("model", &C::model);
        v("BaseModule", &C::baseModule);
        v("EmissionModule", &C::emissionModule);
        v("ShapeModule", &C::shapeModule);
        v("ScaleOverTimeModule", &C::scaleOverTimeModule);
        v("RotationOverTimeModule", &C::rotationOverTimeModule);
        v("IncreaseEmissionOverTimeModule", &C::increaseEmissionOverTimeModule);
        v.Copied(&C::extraParticles);
    }
    // Owner NoEntity, timers cleared, particles removed, restarted, handles released and every
    // module back to its default with no bursts.
    void Detach() override;

    // The emitter's step: the scaled or unscaled frame time times simulationSpeed.
    float Step() const;
    // One emission update; false once the emitter has stopped with stop action 1. Its particles are
    // stored as far as `grant` allows: spawns no store can keep are refused without drawing or
    // counting anything; when the grant runs out the rest are refused (a final grant) or the update
    // waits (Waiting) to be continued with more (ContinueEmission). In ring-buffer mode 0 a spawn
    // request (a rate emission, a burst firing) of more particles than the ring keeps only builds
    // the last ring's worth: the others would be pushed out within the request. Their draws are
    // skipped when the grant covers the ring, up to one ring's worth (a request of more than twice
    // the ring draws as one of twice the ring).
    bool UpdateEmission(SpawnGrant& grant);
    // Whether the last emission update waits for more of the frame's budget.
    bool Waiting() const { return emission_.waiting; }
    // Goes on with a waiting update where it stopped: its spawns, its later bursts, its end.
    void ContinueEmission(SpawnGrant& grant);
    // Ages and moves every particle; removes each whose age reached its lifetime.
    void UpdateParticles();
    // Whether one more particle can be stored now: never with maxParticles 0 in ring-buffer mode 0;
    // in that mode a full store makes room by dropping its oldest; otherwise while the per-emitter
    // and total limits allow.
    bool CanStore() const;
    // Whether the emitter can ever hold a particle (not maxParticles 0 in ring-buffer mode 0).
    bool CanEverStore() const;
    // Spawns one particle (unless it cannot be stored; see CanStore). Draws in this order: lifetime, rotation, size, colour, then without a
    // shape the speed, with a shape the arc angle, the distance factor and the speed; each draw only
    // where the setting is random (and its bounds differ).
    void SpawnParticle();
    // The generator outputs one spawned particle draws (the same for every particle of the
    // emitter's present settings).
    std::uint64_t DrawsPerParticle() const;
    // Starts a cycle: cycle and rate timers 0, the generator reseeded (std::rand() or seedValue),
    // every burst's running values cleared, no extra particles.
    void Restart();
    // Age, delay timer and stopped cleared, particles removed, then Restart: the state of an
    // emitter that joins the system.
    void Reset();

    float age = 0.0f;
    float cycleTime = 0.0f;
    float rateTimer = 0.0f;
    float delayTimer = 0.0f;
    bool stopped = false;
    Corvath::AssetPointer<Material> material;  // stored and saved only
    Corvath::AssetPointer<Model> model;        // stored and saved only
    BaseModule baseModule;
    EmissionModule emissionModule;
    ShapeModule shapeModule;
    ScaleOverTimeModule scaleOverTimeModule;
    RotationOverTimeModule rotationOverTimeModule;
    IncreaseEmissionOverTimeModule increaseEmissionOverTimeModule;
    float extraParticles = 0.0f;
    ParticleStore particles;
    EmitterGenerator generator{0};

    // Limits met since the last Reset (bits of LimitReport), and those of them ParticleSystem has not
    // reported yet (it reports one line per kind of limit and file, and clears these bits).
    std::uint32_t limitsMet = 0;
    std::uint32_t limitsUnreported = 0;
    void MeetLimit(std::uint32_t which) {
        if (limitsMet & which) return;
        limitsMet |= which;
        limitsUnreported |= which;
    }

private:
    // Where an emission update stands: its step, its spawns not yet stored, the next burst to look at.
    struct Emission {
        float step = 0.0f;
        std::uint64_t pending = 0;
        std::size_t nextBurst = 0;
        bool waiting = false;
    };

    // Makes `count` the pending spawns (see UpdateEmission for the ring-buffer rule).
    void Request(std::uint64_t count, const SpawnGrant& grant);
    // Stores pending spawns while they can be stored and the grant allows; false when the update
    // has to wait.
    bool StorePending(SpawnGrant& grant);

    Emission emission_;
};

// The kinds of limit an emitter can meet, one bit each.
namespace LimitReport {
inline constexpr std::uint32_t NoRoom = 1;          // maxParticles 0 with ring-buffer mode 0
inline constexpr std::uint32_t Store = 2;           // the per-emitter or total particle limit
inline constexpr std::uint32_t Spawns = 4;          // its share of the frame's budget
inline constexpr std::uint32_t PreWarmStep = 8;     // a pre-warm with a step that is not positive
inline constexpr std::uint32_t PreWarmWork = 16;    // a pre-warm past its own or the frame's budget
inline constexpr std::uint32_t PreWarmNoRoom = 32;  // a pre-warm of an emitter that keeps no particles
inline constexpr std::uint32_t Kinds = 6;
} // namespace LimitReport
