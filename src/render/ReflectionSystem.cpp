#include "render/ReflectionSystem.h"

#include "ecs/ECS.h"
#include "scene/Component_ReflectionProbe.h"

void ReflectionSystem::CountProbes() {
    probeComponentCount = ECS::Components().GetArray<Component_ReflectionProbe>().Size();
}

void ReflectionSystem::CountActiveProbes() {
    std::uint64_t count = 0;
    for (Entity entity : entities)
        if (HasComponent<Component_ReflectionProbe>(entity)) ++count;
    activeProbeCount = count;
}

std::size_t ReflectionSystem::ProbeCount() const { return 0; }

void ReflectionSystem::RebuildProbes() {}
