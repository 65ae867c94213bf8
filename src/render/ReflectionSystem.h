#pragma once
#include <cstddef>
#include <cstdint>

#include "ecs/System_Base.h"

// Bakes the reflection probes of the Component_ReflectionProbe entities.
class ReflectionSystem : public System_Base {
public:
    std::uint64_t probeComponentCount = 0;  // live probe components, copied at the start of every frame
    std::uint64_t activeProbeCount = 0;     // entities of the set that have a probe component

    // Copies probeComponentCount from the component array.
    void CountProbes();
    // Counts the entities of the set that have a Component_ReflectionProbe into activeProbeCount.
    void CountActiveProbes();
    // The number of probes in the probe list.
    std::size_t ProbeCount() const;
    // Makes one probe per probe entity and bakes them all.
    void RebuildProbes();
};
