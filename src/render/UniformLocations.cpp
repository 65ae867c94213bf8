/*
 * Walks the uniform vocabulary, pairing each shader name with its slot in a location table. One
 * template does the walking, and the public methods differ just in the visitor they pass: reset
 * the slot, look the name up, report it or count it. A name added to the header's lists therefore
 * reaches all of them.
 */
#include "render/UniformLocations.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// Visits every (name, location slot) pair of the vocabulary, in table order.
template <typename Visit>
void VisitSlots(UniformLocations& t, Visit&& visit) {
    // Array and record names are composed in this one buffer, so a visitor that wants to keep such
    // a name must copy it before the next visit.
    char name[100];
    // A record's list visits each field as field(name, slot), with `record` the record at hand.
#define VISIT_FIELD(member) field(#member, record.member);
#define VISIT_NAMED_FIELD(text, member) field(text, record.member);
    {
        UniformLocations& record = t;
        const auto& field = visit;
        ENGINE_UNIFORMS(VISIT_FIELD, VISIT_NAMED_FIELD)
    }
#define VISIT_ARRAY(pattern, member, count)           \
    for (int i = 0; i < (count); ++i) {               \
        std::snprintf(name, sizeof name, pattern, i); \
        visit(name, t.member[i]);                     \
    }
    ENGINE_UNIFORM_ARRAYS(VISIT_ARRAY)
#undef VISIT_ARRAY
    // Element i of a record array: each field named "<array>[i].<field>"; a spot light's point-light
    // fields under "base.", except its two matrices.
    const auto element = [&](const char* array, int i, const char* between) {
        return [&visit, &name, array, i, between](const char* fieldName, std::int32_t& slot) {
            std::snprintf(name, sizeof name, "%s[%d].%s%s", array, i, between, fieldName);
            visit(name, slot);
        };
    };
    for (int i = 0; i < Limits::ShaderReflectionProbes; ++i) {
        ReflectionProbeUniforms& record = t.reflectionProbes[i];
        const auto field = element("reflectionProbes", i, "");
        ENGINE_REFLECTION_PROBE_UNIFORMS(VISIT_FIELD, VISIT_NAMED_FIELD)
    }
    for (int i = 0; i < Limits::ShaderPointLights; ++i) {
        PointLightUniforms& record = t.pointLights[i];
        const auto field = element("pointLights", i, "");
        ENGINE_POINT_LIGHT_UNIFORMS(VISIT_FIELD, VISIT_NAMED_FIELD)
    }
    for (int i = 0; i < Limits::ShaderSpotLights; ++i) {
        {
            PointLightUniforms& record = t.spotLights[i].base;
            const auto named = element("spotLights", i, ""), based = element("spotLights", i, "base.");
            const auto field = [&](const char* fieldName, std::int32_t& slot) {
                // The slot's address decides the prefix. For i = 2, position becomes
                // "spotLights[2].base.position", while viewMatrice becomes
                // "spotLights[2].viewMatrice".
                const bool matrix = &slot == &record.viewMatrice || &slot == &record.projMatrice;
                matrix ? named(fieldName, slot) : based(fieldName, slot);
            };
            ENGINE_POINT_LIGHT_UNIFORMS(VISIT_FIELD, VISIT_NAMED_FIELD)
        }
        SpotLightUniforms& record = t.spotLights[i];
        const auto field = element("spotLights", i, "");
        ENGINE_SPOT_LIGHT_UNIFORMS(VISIT_FIELD, VISIT_NAMED_FIELD)
    }
#undef VISIT_FIELD
#undef VISIT_NAMED_FIELD
}

} // namespace

UniformLocations::UniformLocations() { Clear(); }

void UniformLocations::Clear() {
    VisitSlots(*this, [](const char*, std::int32_t& slot) { slot = -1; });
}

void UniformLocations::Fill(std::uint32_t program) {
    // Needs a current GL context. A name the program lacks yields -1, so refilling also clears
    // locations left from an earlier program.
    VisitSlots(*this, [program](const char* name, std::int32_t& slot) { slot = glGetUniformLocation(program, name); });
}

void UniformLocations::ForEachName(const std::function<void(const char*)>& visit) {
    // The walk needs slots to refer to, so a throwaway table supplies them; no GL call is made.
    UniformLocations probe;
    VisitSlots(probe, [&visit](const char* name, std::int32_t&) { visit(name); });
}

std::size_t UniformLocations::NameCount() {
    UniformLocations probe;
    std::size_t n = 0;
    VisitSlots(probe, [&n](const char*, std::int32_t&) { ++n; });
    return n;
}
