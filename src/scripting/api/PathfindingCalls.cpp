// The natives of the C# class Pathfinding: they build the current grid graph and query it. Every
// Vector2 argument arrives by reference. Before the first build there is no graph: paths are empty
// and no point is on the grid.
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "gameplay/GridGraph.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptRuntime.h"

namespace {

// A new managed array of the script class "Vector2" in the script domain, one element per point;
// null when no loaded assembly has that class (no array of the declared type can be made).
MonoArray* ToMonoVector2Array(const std::vector<Vector2>& points) {
    const std::shared_ptr<Kestrune::MonoClass> vectorClass = ScriptRuntime::Instance().FindScriptClass("Vector2");
    if (!vectorClass || !vectorClass->handle) return nullptr;
    MonoDomain* domain = ScriptRuntime::Instance().ScriptDomain();
    MonoArray* array = mono_array_new(domain ? domain : mono_domain_get(), vectorClass->handle, points.size());
    for (std::size_t i = 0; i < points.size(); ++i) mono_array_set(array, Vector2, i, points[i]);
    return array;
}

MonoArray* Internal_PathfindingGetPath(const Vector2* from, const Vector2* to) {
    if (!PathfindingGraph || !from || !to) return ToMonoVector2Array({});
    return ToMonoVector2Array(PathfindingGraph->GetPath(*from, *to));
}

void Internal_PathfindingMakeGridGraph(const Vector2* seed, const Vector2* min, const Vector2* max, float cellSize) {
    if (!seed || !min || !max) return;
    RebuildPathfindingGraph(*seed, *min, *max, cellSize);
}

MonoBoolean InternalPathfindingValidOnGrid(const Vector2* point) {
    return PathfindingGraph && point && PathfindingGraph->GetNodeIndex(*point) != GridGraph::NoNode;
}

} // namespace

void RegisterPathfindingCalls() {
    WithScriptClass("Pathfinding", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_PathfindingGetPath);
        ENGINE_NATIVE(c, Internal_PathfindingMakeGridGraph);
        ENGINE_NATIVE(c, InternalPathfindingValidOnGrid);
    });
}
