#pragma once
// A particle emitter: six modules of settings, a few timers, a store of live particles and its own
// 64-bit Mersenne Twister. ParticleSystem runs it once per frame. No pass draws the particles; what
// the game observes is the moment a finished emitter with stop action 1 removes its entity.
//
// Every random choice is a RandomRange on the emitter's generator, in the order SpawnParticle
// documents, so a fixed seed repeats the particles exactly. Main thread only, except that prefab
// records are read (FromJson) on loader threads.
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

    // Base keys, "material" and "model" (ids; 0 unless bound), then the six module objects.
    void ToJson(Json::Value& object) const override;
    // Base keys, the two ids (anything but an unsigned 64-bit integer reads as 0), then the six
    // modules; absent keys read as 0, false and zero vectors (EmitterModules.h). Bursts are
    // appended to those already held.
    void FromJson(const Json::Value& object) override;
    // Base part, the asset handles, every module setting (bursts with their running values) and
    // the extra particles; not the timers, the particles or the generator.
    void CopyFrom(Component& source) override;
    // Owner NoEntity, timers cleared, particles removed, restarted, handles released and every
    // module back to its default with no bursts.
    void Detach() override;

    // The emitter's step: the scaled or unscaled frame time times simulationSpeed.
    float Step() const;
    // One emission update; false once the emitter has stopped with stop action 1. Its spawns are
    // taken from `budget` (shared by the emitters of a frame); once the budget is spent, or no
    // particle can be stored, the rest are refused without drawing anything (reported once).
    bool UpdateEmission(ParticleBudget& budget);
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

    // Limits met since the last Reset, each reported once (bits of LimitReport).
    std::uint32_t limitsReported = 0;
    // Reports the limit once per Reset, naming the emitter's entity and its prefab; `what` () gives
    // the text and is called only then.
    template <class Text>
    void ReportLimit(std::uint32_t which, Text what) {
        if (limitsReported & which) return;
        limitsReported |= which;
        Warn(what());
    }

private:
    // Spawns `count` particles while the budget lasts and they can be stored.
    void SpawnParticles(std::uint64_t count, ParticleBudget& budget);
    void Warn(const std::string& what) const;
    // Reports why no particle can be stored (CanStore is false).
    void ReportNoRoom();
};

namespace LimitReport {
inline constexpr std::uint32_t NoRoom = 1;        // maxParticles 0 with ring-buffer mode 0
inline constexpr std::uint32_t Store = 2;         // the per-emitter or total particle limit
inline constexpr std::uint32_t Spawns = 4;        // the spawn budget of the frame
inline constexpr std::uint32_t PreWarmStep = 8;   // a pre-warm with a step that is not positive
inline constexpr std::uint32_t PreWarmWork = 16;  // the pre-warm work of the frame spent
inline constexpr std::uint32_t Bursts = 32;       // more bursts than the limit
} // namespace LimitReport
