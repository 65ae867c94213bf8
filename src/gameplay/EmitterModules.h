#pragma once
// The settings of a particle emitter, grouped in six modules, and their JSON form.
//
// Each module is a plain value with a field list (ecs/FieldList.h): the emitter stores each module
// as an object under the module's name, each field under its own name, and reads, writes and copies
// it by that list. The defaults below are those of a newly built emitter; reading a module object
// gives every absent key (and every key of an absent module object) 0, false or a zero vector, not
// these defaults. A value of an incompatible JSON type (a string for a number, a number the field's
// type cannot hold, a module or burst that is not an object) throws Json::LogicError naming the
// module and the key, for example "\"EmissionModule\": \"burstList\" entry 0: \"burstCount\": 2e+64
// is out of the range of an unsigned 32-bit integer". Readers are safe on loader threads.
#include <cstdint>
#include <vector>

#include <json/value.h>

#include "core/Vector.h"

// Timing, start values of particles, simulation settings and limits.
struct BaseModule {
    float duration = 5.0f;             // length of a cycle in seconds of emitter time
    bool isLooping = false;            // restart the cycle after duration instead of stopping
    bool preWarm = false;              // skip the start delay; with isLooping, pre-warm on joining
    float maxStartDelay = 0.0f;        // the start delay
    float minStartDelay = 0.0f;        // stored only
    bool randomStartDelay = false;     // stored only
    float maxStartLifeTime = 5.0f;
    float minStartLifeTime = 0.0f;
    bool randomStartLifeTime = false;
    float maxStartSpeed = 5.0f;
    float minStartSpeed = 0.0f;
    bool randomStartSpeed = false;
    float maxStartSize = 1.0f;
    float minStartSize = 1.0f;
    bool is3DStartSize = false;
    Vector3 max3DStartSize{1.0f, 1.0f, 1.0f};
    Vector3 min3DStartSize{1.0f, 1.0f, 1.0f};
    bool randomStartSize = false;
    float maxStartRot = 0.0f;
    float minStartRot = 0.0f;
    bool is3DStartRot = false;         // particles start with rotation 0
    Vector3 max3DStartRot{};           // stored only
    Vector3 min3DStartRot{};           // stored only
    bool randomStartRot = false;
    Vector4 maxStartColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 minStartColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool randomStartColor = false;
    float gravityModifier = 0.0f;      // stored only
    bool simulationSpace = true;       // stored only
    float simulationSpeed = 1.0f;      // multiplies the emitter's time step
    bool useScaledDeltatime = true;    // scaled (true) or unscaled frame time
    std::uint64_t maxParticles = 1000; // store limit of ring-buffer mode 0
    bool randomSeed = true;            // seed each cycle from the C library's generator
    std::uint64_t seedValue = 0;       // the seed of each cycle otherwise
    std::int32_t stopAction = 0;       // 1: the entity goes once the emitter stopped and is empty
    std::int32_t ringBufferMode = 0;   // 0: at maxParticles the oldest particle makes room

    // Every field, each stored under its own name.
    template <class V>
    static void Fields(V& v) {
        using M = BaseModule;
        v("duration", &M::duration);
        v("isLooping", &M::isLooping);
        v("preWarm", &M::preWarm);
        v("maxStartDelay", &M::maxStartDelay);
        v("minStartDelay", &M::minStartDelay);
        v("randomStartDelay", &M::randomStartDelay);
        v("maxStartLifeTime", &M::maxStartLifeTime);
        v("minStartLifeTime", &M::minStartLifeTime);
        v("randomStartLifeTime", &M::randomStartLifeTime);
        v("maxStartSpeed", &M::maxStartSpeed);
        v("minStartSpeed", &M::minStartSpeed);
        v("randomStartSpeed", &M::randomStartSpeed);
        v("maxStartSize", &M::maxStartSize);
        v("minStartSize", &M::minStartSize);
        v("is3DStartSize", &M::is3DStartSize);
        v("max3DStartSize", &M::max3DStartSize);
        v("min3DStartSize", &M::min3DStartSize);
        v("randomStartSize", &M::randomStartSize);
        v("maxStartRot", &M::maxStartRot);
        v("minStartRot", &M::minStartRot);
        v("is3DStartRot", &M::is3DStartRot);
        v("max3DStartRot", &M::max3DStartRot);
        v("min3DStartRot", &M::min3DStartRot);
        v("randomStartRot", &M::randomStartRot);
        v("maxStartColor", &M::maxStartColor);
        v("minStartColor", &M::minStartColor);
        v("randomStartColor", &M::randomStartColor);
        v("gravityModifier", &M::gravityModifier);
        v("simulationSpace", &M::simulationSpace);
        v("simulationSpeed", &M::simulationSpeed);
        v("useScaledDeltatime", &M::useScaledDeltatime);
        v("maxParticles", &M::maxParticles);
        v("randomSeed", &M::randomSeed);
        v("seedValue", &M::seedValue);
        v("stopAction", &M::stopAction);
        v("ringBufferMode", &M::ringBufferMode);
    }
};

struct EmissionBurst {
    float burstTime = 0.0f;         // cycle time of the first firing
    std::uint32_t burstCount = 0;   // particles spawned by one firing
    std::uint32_t burstCycle = 0;   // firings per cycle (0 counts as 1)
    bool infiniteCycle = false;     // fire every burstInterval for the rest of the cycle
    float burstInterval = 0.0f;     // seconds between firings
    float probability = 0.0f;       // chance that a firing spawns (1: always)
    // Running values, not in the JSON form.
    bool started = false;           // fired at least once in this cycle
    std::uint32_t fired = 0;        // firings in this cycle

    // The settings are stored; a copy takes the running values too.
    template <class V>
    static void Fields(V& v) {
        using B = EmissionBurst;
        v("burstTime", &B::burstTime);
        v("burstCount", &B::burstCount);
        v("burstCycle", &B::burstCycle);
        v("infiniteCycle", &B::infiniteCycle);
        v("burstInterval", &B::burstInterval);
        v("probability", &B::probability);
        v.Copied(&B::started);
        v.Copied(&B::fired);
    }
};

// Emission rate and bursts.
struct EmissionModule {
    bool isActive = true;
    float rateOverTime = 5.0f;      // rate emissions per second
    std::vector<EmissionBurst> burstList;

    // "burstList": the bursts' objects in list order (an empty list as null). Reading appends every
    // element (array elements in order, object members in key order) as a burst with started false
    // and fired 0, up to Limits::MaxBurstsPerEmitter bursts in all (the rest are skipped with a
    // warning naming the file being read). A copy takes every burst with its running values.
    struct BurstList {
        static void Read(EmissionModule& m, const Json::Value& object);
        static void Write(const EmissionModule& m, Json::Value& object);
        static void Copy(EmissionModule& to, const EmissionModule& from);
    };
    template <class V>
    static void Fields(V& v) {
        v("isActive", &EmissionModule::isActive);
        v("rateOverTime", &EmissionModule::rateOverTime);
        v.Rule(BurstList{});
    }
};

// Where particles start and in which direction they fly.
struct ShapeModule {
    bool isActive = false;
    float radius = 1.0f;            // outer start distance from localPosition
    float radiusThickness = 1.0f;   // start distance in [(1 - radiusThickness) * radius, radius]
    float arc = 360.0f;             // direction: right turned about z by an angle in [0, arc] degrees
    Vector3 localPosition{};
    float localRotation = 0.0f;     // added to each start rotation
    Vector3 localSize{1.0f, 1.0f, 1.0f};  // multiplies each start size per axis
    Vector3 right{1.0f, 0.0f, 0.0f};      // the emission direction

    template <class V>
    static void Fields(V& v) {
        using M = ShapeModule;
        v("isActive", &M::isActive);
        v("radius", &M::radius);
        v("radiusThickness", &M::radiusThickness);
        v("arc", &M::arc);
        v("localPosition", &M::localPosition);
        v("localRotation", &M::localRotation);
        v("localSize", &M::localSize);
        v("right", &M::right);
    }
};

struct ScaleOverTimeModule {
    bool isActive = false;
    Vector3 scaleIncrease{};        // size added per second of particle time

    template <class V>
    static void Fields(V& v) {
        v("isActive", &ScaleOverTimeModule::isActive);
        v("scaleIncrease", &ScaleOverTimeModule::scaleIncrease);
    }
};

struct RotationOverTimeModule {
    bool isActive = false;
    float rotIncrease = 0.0f;       // rotation added per second of particle time

    template <class V>
    static void Fields(V& v) {
        v("isActive", &RotationOverTimeModule::isActive);
        v("rotIncrease", &RotationOverTimeModule::rotIncrease);
    }
};

struct IncreaseEmissionOverTimeModule {
    bool isActive = false;
    float rateOverTime = 0.0f;      // growth per second of the emitter's extra particles

    template <class V>
    static void Fields(V& v) {
        v("isActive", &IncreaseEmissionOverTimeModule::isActive);
        v("rateOverTime", &IncreaseEmissionOverTimeModule::rateOverTime);
    }
};
