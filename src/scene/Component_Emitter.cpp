/*
 * Runs an emitter's frame in two halves: UpdateEmission advances the timers and turns the rate and
 * the bursts into spawn requests, and UpdateParticles ages, moves and removes what is stored. A
 * request becomes a pending count in emission_, which StorePending works off against the caller's
 * grant; when that runs dry, ContinueEmission resumes from the same count and burst index.
 * Particle values and burst chances draw on one generator, so the order of draws decides what a
 * seed produces. Restart begins a cycle, and Reset also drops the particles and a half-finished
 * update.
 */
#include "scene/Component_Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/Clock.h"

namespace {

// RandomRange on any generator of 64-bit outputs: the emitter's, or one that only counts its draws.
template <class Generator>
float RandomRangeOn(float a, float b, Generator& generator) {
    if (a == b) return a;
    // The largest 64-bit outputs round up to 2^64 as floats, so u can be exactly 1 and hi is
    // reachable.
    const float u = static_cast<float>(generator()) * 0x1p-64f;
    const float lo = std::min(a, b), hi = std::max(a, b);
    return lo + (hi - lo) * u;
}

// A generator whose outputs are all 0 and that counts them.
struct DrawCounter {
    std::uint64_t draws = 0;
    std::uint64_t operator()() {
        ++draws;
        return 0;
    }
};

// `random` ? RandomRange(lo, hi) : hi, per component.
template <class G>
float StartValue(bool random, float lo, float hi, G& g) { return random ? RandomRangeOn(lo, hi, g) : hi; }
template <class G>
Vector3 StartValue(bool random, const Vector3& lo, const Vector3& hi, G& g) {
    // A braced list is evaluated left to right, which fixes the draw order as x, y, z; plain
    // function arguments would leave it unspecified.
    return {StartValue(random, lo.x, hi.x, g), StartValue(random, lo.y, hi.y, g), StartValue(random, lo.z, hi.z, g)};
}
template <class G>
Vector4 StartValue(bool random, const Vector4& lo, const Vector4& hi, G& g) {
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
    // Tested before the cast below, because converting a float too large for the integer type is
    // undefined.
    if (extra >= static_cast<float>(Limits::MaxParticleSpawnsPerFrame)) return Limits::MaxParticleSpawnsPerFrame + 1ull;
    // An extra of 2.7 gives 3 spawns, and -0.5 truncates to 0 and gives 1.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(extra) + 1);
}

// A new particle of the modules' settings, drawing from `g` in the order SpawnParticle documents.
template <class G>
Particle BuildParticle(const BaseModule& b, const ShapeModule& shape, Entity owner, G& g) {
    Particle p;
    p.owner = owner;
    p.lifetime = StartValue(b.randomStartLifeTime, b.minStartLifeTime, b.maxStartLifeTime, g);
    p.rotation = b.is3DStartRot ? 0.0f : StartValue(b.randomStartRot, b.minStartRot, b.maxStartRot, g);
    if (b.is3DStartSize) {
        p.size = StartValue(b.randomStartSize, b.min3DStartSize, b.max3DStartSize, g);
    } else {
        // One draw serves all three axes, so the particle keeps equal sides; the 3D branch draws
        // for each axis separately.
        const float s = StartValue(b.randomStartSize, b.minStartSize, b.maxStartSize, g);
        p.size = {s, s, s};
    }
    p.colour = StartValue(b.randomStartColor, b.minStartColor, b.maxStartColor, g);

    if (!shape.isActive) {
        const float speed = StartValue(b.randomStartSpeed, b.minStartSpeed, b.maxStartSpeed, g);
        p.velocity = Normalised(shape.right) * speed;
    } else {
        p.rotation += shape.localRotation;
        p.size = {p.size.x * shape.localSize.x, p.size.y * shape.localSize.y, p.size.z * shape.localSize.z};
        const float angle = RandomRangeOn(0.0f, shape.arc, g) * DegreesToRadians;
        const float c = std::cos(angle), s = std::sin(angle);
        const Vector3& r = shape.right;
        // Turns shape.right about the z axis: (1, 0, 0) at 90 degrees becomes (0, 1, 0).
        const Vector3 direction = Normalised({c * r.x - s * r.y, c * r.y + s * r.x, r.z});
        // A radiusThickness of 0 makes both bounds 1, so nothing is drawn and particles start at
        // the full radius; 1 spreads the factor over 0 to 1.
        const float distance = RandomRangeOn(1.0f - shape.radiusThickness, 1.0f, g);
        p.position = shape.localPosition + direction * (distance * shape.radius);
        const float speed = StartValue(b.randomStartSpeed, b.minStartSpeed, b.maxStartSpeed, g);
        p.velocity = direction * speed;
    }
    return p;
}

} // namespace

float RandomRange(float a, float b, std::mt19937_64& generator) { return RandomRangeOn(a, b, generator); }

void Component_Emitter::Detach() {
    owner = NoEntity;
    // Runs while the old modules are in place, so the generator is seeded from their settings
    // before they are replaced.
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

float Component_Emitter::Step() const {
    return (baseModule.useScaledDeltatime ? DeltaTime : UnscaledDeltaTime) * baseModule.simulationSpeed;
}

void Component_Emitter::Restart() {
    cycleTime = 0.0f;
    rateTimer = 0.0f;
    // A looping emitter comes through here every cycle: randomSeed takes a new seed each time,
    // while a fixed seedValue replays the same outputs.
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
    limitsMet = limitsUnreported = 0;
    emission_ = Emission();
    Restart();
}

bool Component_Emitter::UpdateEmission(SpawnGrant& grant) {
    const float step = Step();
    age += step;
    if (stopped) return baseModule.stopAction != 1;
    // The delay is tested before the step is added, and the cycle and rate timers stand still
    // meanwhile. With a delay of 1 and steps of 0.4, three updates are spent waiting.
    if (!baseModule.preWarm && delayTimer < baseModule.maxStartDelay) {
        delayTimer += step;
        return true;
    }
    cycleTime += step;
    rateTimer += step;
    // The update that sets this still emits; the early return above takes effect from the next
    // one.
    stopped = cycleTime > baseModule.duration && !baseModule.isLooping;

    // Clears the previous update's progress and keeps the step, which ContinueEmission needs at
    // its end, possibly after a wait.
    emission_ = Emission{step};
    if (emissionModule.isActive) {
        const float interval = 1.0f / emissionModule.rateOverTime;
        if (rateTimer > interval) {
            // Subtracting instead of zeroing carries the surplus over: at a rate of 10, a timer of
            // 0.15 keeps 0.05.
            rateTimer -= interval;
            Request(RateSpawnCount(extraParticles), grant);
        }
    }
    ContinueEmission(grant);
    return true;
}

void Component_Emitter::ContinueEmission(SpawnGrant& grant) {
    std::vector<EmissionBurst>& bursts = emissionModule.burstList;
    for (;;) {
        // Pending spawns go first. On a wait, nextBurst is already past the burst that asked for
        // them, so resuming neither fires it twice nor rolls its chance again.
        if (!StorePending(grant)) {
            emission_.waiting = true;
            return;
        }
        if (!emissionModule.isActive || emission_.nextBurst >= bursts.size()) break;
        EmissionBurst& burst = bursts[emission_.nextBurst++];
        // With burstTime 1 and burstInterval 0.5, the third firing (fired is 2) waits until
        // cycleTime passes 2.
        if (!(cycleTime > burst.burstTime + static_cast<float>(burst.fired) * burst.burstInterval)) continue;
        // The started test lets a burst with burstCycle 0 fire once.
        if (burst.fired >= burst.burstCycle && burst.started && !burst.infiniteCycle) continue;
        burst.fired += 1;
        burst.started = true;
        const float u = static_cast<float>(generator()) * 0x1p-64f;
        // A probability of 0.25 needs u of at least 0.75. A miss has already been counted in
        // fired, so it uses up a cycle.
        if (u >= 1.0f - burst.probability) Request(burst.burstCount, grant);
    }
    emission_.waiting = false;
    if (increaseEmissionOverTimeModule.isActive) extraParticles += emission_.step * increaseEmissionOverTimeModule.rateOverTime;
    // Comes last because Restart zeroes extraParticles and the bursts' running values, which the
    // steps above still use.
    if (cycleTime > baseModule.duration && baseModule.isLooping) Restart();
}

void Component_Emitter::Request(std::uint64_t count, const SpawnGrant& grant) {
    if (baseModule.ringBufferMode == 0) {
        const std::uint64_t ring = std::min<std::uint64_t>(baseModule.maxParticles, Limits::MaxParticlesPerEmitter);
        // With a ring of 100 and a request of 250, a sufficient grant discards the draws of
        // min(150, 100) = 100 particles, and 100 stay pending.
        if (ring > 0 && count > ring) {
            // Only the last `ring` particles of the request would be left. The draws of those before
            // them are skipped while that costs no more than the ring itself.
            if (grant.allowed >= ring && CanStore()) generator.Engine().discard(std::min(count - ring, ring) * DrawsPerParticle());
            count = ring;
        }
    }
    emission_.pending = count;
}

bool Component_Emitter::StorePending(SpawnGrant& grant) {
    for (; emission_.pending > 0; --emission_.pending) {
        // Tested before the grant, so a spawn the store refuses costs none of the budget.
        if (!CanStore()) {
            MeetLimit(CanEverStore() ? LimitReport::Store : LimitReport::NoRoom);
            break;
        }
        if (grant.allowed == 0) {
            // Returns with pending intact so that a later grant can take up the remainder.
            if (!grant.final) return false;
            MeetLimit(LimitReport::Spawns);
            break;
        }
        --grant.allowed;
        ++grant.used;
        SpawnParticle();
    }
    emission_.pending = 0;
    return true;
}

bool Component_Emitter::CanEverStore() const { return baseModule.ringBufferMode != 0 || baseModule.maxParticles != 0; }

bool Component_Emitter::CanStore() const {
    if (baseModule.ringBufferMode == 0) {
        if (baseModule.maxParticles == 0) return false;
        const std::uint64_t keep = std::min<std::uint64_t>(baseModule.maxParticles, Limits::MaxParticlesPerEmitter);
        // No free room is needed here, as SpawnParticle pops the oldest before it pushes.
        if (particles.Size() >= keep) return true;  // the oldest makes room
    }
    return particles.HasRoom();
}

std::uint64_t Component_Emitter::DrawsPerParticle() const {
    DrawCounter counter;
    // Runs the real building code on a counter, so the count follows the settings. Zero outputs
    // suffice, because the number of draws does not depend on the values drawn.
    BuildParticle(baseModule, shapeModule, owner, counter);
    return counter.draws;
}

void Component_Emitter::SpawnParticle() {
    if (!CanStore()) {
        MeetLimit(CanEverStore() ? LimitReport::Store : LimitReport::NoRoom);
        return;
    }
    const BaseModule& b = baseModule;
    const Particle p = BuildParticle(b, shapeModule, owner, generator.Engine());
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
        // Tested before ageing, so a particle that reaches its lifetime in this step stays until
        // the next update. The negated comparison also removes one whose age or lifetime is NaN.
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
