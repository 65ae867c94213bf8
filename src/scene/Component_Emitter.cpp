#include "scene/Component_Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Clock.h"
#include "core/Log.h"
#include "scene/EntityLabel.h"

float RandomRange(float a, float b, std::mt19937_64& generator) {
    if (a == b) return a;
    const float u = static_cast<float>(generator()) * 0x1p-64f;
    const float lo = std::min(a, b), hi = std::max(a, b);
    return lo + (hi - lo) * u;
}

namespace {

// `random` ? RandomRange(lo, hi) : hi, per component.
float StartValue(bool random, float lo, float hi, std::mt19937_64& g) { return random ? RandomRange(lo, hi, g) : hi; }
Vector3 StartValue(bool random, const Vector3& lo, const Vector3& hi, std::mt19937_64& g) {
    return {StartValue(random, lo.x, hi.x, g), StartValue(random, lo.y, hi.y, g), StartValue(random, lo.z, hi.z, g)};
}
Vector4 StartValue(bool random, const Vector4& lo, const Vector4& hi, std::mt19937_64& g) {
    return {StartValue(random, lo.x, hi.x, g), StartValue(random, lo.y, hi.y, g), StartValue(random, lo.z, hi.z, g),
            StartValue(random, lo.w, hi.w, g)};
}

Vector3 Normalised(Vector3 v) {
    v.Normalize();
    return v;
}

// Spawns of one rate emission: 1 plus the extra particles truncated toward zero; none at -1 or less
// (or NaN); past the frame's spawn limit the count only has to exceed it.
std::uint64_t RateSpawnCount(float extra) {
    if (std::isnan(extra) || extra <= -1.0f) return 0;
    if (extra >= static_cast<float>(Limits::MaxParticleSpawnsPerFrame)) return Limits::MaxParticleSpawnsPerFrame + 1ull;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(extra) + 1);
}

} // namespace

void Component_Emitter::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["material"] = material.ToJson();
    object["model"] = model.ToJson();
    object["BaseModule"] = baseModule.ToJson();
    object["EmissionModule"] = emissionModule.ToJson();
    object["ShapeModule"] = shapeModule.ToJson();
    object["ScaleOverTimeModule"] = ::ToJson(scaleOverTimeModule);
    object["RotationOverTimeModule"] = ::ToJson(rotationOverTimeModule);
    object["IncreaseEmissionOverTimeModule"] = ::ToJson(increaseEmissionOverTimeModule);
}

void Component_Emitter::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    material.FromJson(object["material"]);
    model.FromJson(object["model"]);
    baseModule.FromJson(object["BaseModule"]);
    emissionModule.FromJson(object["EmissionModule"]);
    shapeModule.FromJson(object["ShapeModule"]);
    ::FromJson(object["ScaleOverTimeModule"], scaleOverTimeModule);
    ::FromJson(object["RotationOverTimeModule"], rotationOverTimeModule);
    ::FromJson(object["IncreaseEmissionOverTimeModule"], increaseEmissionOverTimeModule);
}

void Component_Emitter::CopyFrom(Component& source) {
    const Component_Emitter& from = SourceAs<Component_Emitter>(source);
    Component::CopyFrom(source);
    material = from.material;
    model = from.model;
    baseModule = from.baseModule;
    emissionModule = from.emissionModule;
    shapeModule = from.shapeModule;
    scaleOverTimeModule = from.scaleOverTimeModule;
    rotationOverTimeModule = from.rotationOverTimeModule;
    increaseEmissionOverTimeModule = from.increaseEmissionOverTimeModule;
    extraParticles = from.extraParticles;
}

void Component_Emitter::Detach() {
    owner = NoEntity;
    Reset();
    material = Corvath::AssetUUID{0};
    model = Corvath::AssetUUID{0};
    baseModule = BaseModule();
    emissionModule = EmissionModule();
    shapeModule = ShapeModule();
    scaleOverTimeModule = ScaleOverTimeModule();
    rotationOverTimeModule = RotationOverTimeModule();
    increaseEmissionOverTimeModule = IncreaseEmissionOverTimeModule();
}

void Component_Emitter::Warn(const std::string& what) const {
    Debug::Warn("Particle emitter of " + EntityLabel(owner) + ": " + what);
}

float Component_Emitter::Step() const {
    return (baseModule.useScaledDeltatime ? DeltaTime : UnscaledDeltaTime) * baseModule.simulationSpeed;
}

void Component_Emitter::Restart() {
    cycleTime = 0.0f;
    rateTimer = 0.0f;
    const std::uint64_t seed = baseModule.randomSeed ? static_cast<std::uint64_t>(std::rand()) : baseModule.seedValue;
    generator.seed(seed);
    for (EmissionBurst& burst : emissionModule.burstList) {
        burst.fired = 0;
        burst.started = false;
    }
    extraParticles = 0.0f;
}

void Component_Emitter::Reset() {
    age = 0.0f;
    stopped = false;
    delayTimer = 0.0f;
    particles.Clear();
    limitsReported = 0;
    Restart();
}

bool Component_Emitter::UpdateEmission(ParticleBudget& budget) {
    const float step = Step();
    age += step;
    if (stopped) return baseModule.stopAction != 1;
    if (!baseModule.preWarm && delayTimer < baseModule.maxStartDelay) {
        delayTimer += step;
        return true;
    }
    cycleTime += step;
    rateTimer += step;
    stopped = cycleTime > baseModule.duration && !baseModule.isLooping;

    if (emissionModule.isActive) {
        const float interval = 1.0f / emissionModule.rateOverTime;
        if (rateTimer > interval) {
            rateTimer -= interval;
            SpawnParticles(RateSpawnCount(extraParticles), budget);
        }
        for (EmissionBurst& burst : emissionModule.burstList) {
            if (!(cycleTime > burst.burstTime + static_cast<float>(burst.fired) * burst.burstInterval)) continue;
            if (burst.fired >= burst.burstCycle && burst.started && !burst.infiniteCycle) continue;
            burst.fired += 1;
            burst.started = true;
            const float u = static_cast<float>(generator()) * 0x1p-64f;
            if (u >= 1.0f - burst.probability) SpawnParticles(burst.burstCount, budget);
        }
    }
    if (increaseEmissionOverTimeModule.isActive) extraParticles += step * increaseEmissionOverTimeModule.rateOverTime;
    if (cycleTime > baseModule.duration && baseModule.isLooping) Restart();
    return true;
}

bool Component_Emitter::CanEverStore() const { return baseModule.ringBufferMode != 0 || baseModule.maxParticles != 0; }

bool Component_Emitter::CanStore() const {
    if (baseModule.ringBufferMode == 0) {
        if (baseModule.maxParticles == 0) return false;
        const std::uint64_t keep = std::min<std::uint64_t>(baseModule.maxParticles, Limits::MaxParticlesPerEmitter);
        if (particles.Size() >= keep) return true;  // the oldest makes room
    }
    return particles.HasRoom();
}

void Component_Emitter::SpawnParticles(std::uint64_t count, ParticleBudget& budget) {
    for (std::uint64_t i = 0; i < count; ++i) {
        if (budget.spawns == 0) {
            ReportLimit(LimitReport::Spawns, [] {
                return "more than " + std::to_string(Limits::MaxParticleSpawnsPerFrame) +
                       " particles asked for in one frame by all emitters; the rest are not spawned";
            });
            return;
        }
        if (!CanStore()) {
            ReportNoRoom();
            return;
        }
        --budget.spawns;
        SpawnParticle();
    }
}

void Component_Emitter::ReportNoRoom() {
    if (!CanEverStore())
        ReportLimit(LimitReport::NoRoom, [] { return std::string("maxParticles is 0 in ring-buffer mode 0; it keeps no particles"); });
    else
        ReportLimit(LimitReport::Store, [] {
            return "the particle limit (" + std::to_string(Limits::MaxParticlesPerEmitter) + " per emitter, " +
                   std::to_string(Limits::MaxLiveParticles) + " in all) is reached; new particles are not spawned";
        });
}

void Component_Emitter::SpawnParticle() {
    if (!CanStore()) {
        ReportNoRoom();
        return;
    }
    const BaseModule& b = baseModule;
    std::mt19937_64& g = generator.Engine();
    Particle p;
    p.owner = owner;
    p.lifetime = StartValue(b.randomStartLifeTime, b.minStartLifeTime, b.maxStartLifeTime, g);
    p.rotation = b.is3DStartRot ? 0.0f : StartValue(b.randomStartRot, b.minStartRot, b.maxStartRot, g);
    if (b.is3DStartSize) {
        p.size = StartValue(b.randomStartSize, b.min3DStartSize, b.max3DStartSize, g);
    } else {
        const float s = StartValue(b.randomStartSize, b.minStartSize, b.maxStartSize, g);
        p.size = {s, s, s};
    }
    p.colour = StartValue(b.randomStartColor, b.minStartColor, b.maxStartColor, g);

    const ShapeModule& shape = shapeModule;
    if (!shape.isActive) {
        const float speed = StartValue(b.randomStartSpeed, b.minStartSpeed, b.maxStartSpeed, g);
        p.velocity = Normalised(shape.right) * speed;
    } else {
        p.rotation += shape.localRotation;
        p.size = {p.size.x * shape.localSize.x, p.size.y * shape.localSize.y, p.size.z * shape.localSize.z};
        const float angle = RandomRange(0.0f, shape.arc, g) * DegreesToRadians;
        const float c = std::cos(angle), s = std::sin(angle);
        const Vector3& r = shape.right;
        const Vector3 direction = Normalised({c * r.x - s * r.y, c * r.y + s * r.x, r.z});
        const float distance = RandomRange(1.0f - shape.radiusThickness, 1.0f, g);
        p.position = shape.localPosition + direction * (distance * shape.radius);
        const float speed = StartValue(b.randomStartSpeed, b.minStartSpeed, b.maxStartSpeed, g);
        p.velocity = direction * speed;
    }

    // Ring-buffer mode 0 keeps at most maxParticles (and never more than the per-emitter limit):
    // the oldest makes room. Other modes keep every particle up to the limits (CanStore).
    if (b.ringBufferMode == 0 && particles.Size() >= std::min<std::uint64_t>(b.maxParticles, Limits::MaxParticlesPerEmitter))
        particles.PopFront();
    particles.PushBack(p);
}

void Component_Emitter::UpdateParticles() {
    const float step = Step();
    const bool rotate = rotationOverTimeModule.isActive, scale = scaleOverTimeModule.isActive;
    const float rotIncrease = rotationOverTimeModule.rotIncrease;
    const Vector3 scaleIncrease = scaleOverTimeModule.scaleIncrease;
    for (std::size_t i = particles.Size(); i-- > 0;) {
        Particle& p = particles[i];
        if (!(p.age < p.lifetime)) {
            particles.RemoveAt(i);
            continue;
        }
        p.age += step;
        p.position = p.position + p.velocity * step;
        if (rotate) p.rotation += rotIncrease * step;
        if (scale) p.size = p.size + scaleIncrease * step;
    }
}
