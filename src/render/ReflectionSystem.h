#pragma once
// The system over Component_ReflectionProbe: owns one ReflectionProbe per probe entity and
// rebuilds them all when the frame driver sees the number of probe entities change. A rebuild's
// probes are baked a step at a time, one step a frame, and join the probe list together once the
// last is baked: no frame holds a whole bake. The lighting pass's image-based mode reads the probe
// list. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetUUID.h"
#include "assets/Model.h"
#include "ecs/System_Base.h"
#include "render/ReflectionProbe.h"

// The closed mesh the probe convolutions draw around the capture point, looked up among the game's
// models.
inline constexpr const char* ProbeCubeModelName = "Models/inverseCube.fbx";
// The game model of the name, or 0 (defined with the renderer's other asset look-ups).
Corvath::AssetUUID FindGameModel(const std::string& name);

// Seconds of scaled time probe entities must have existed before a change of their number is re-baked.
inline constexpr float ProbeRebakeSeconds = 0.5f;

class ReflectionSystem : public System_Base {
public:
    std::uint64_t probeComponentCount = 0;  // live probe components, copied at the start of every frame
    std::uint64_t activeProbeCount = 0;     // entities of the set that have a probe component

    // Copies probeComponentCount from the component array.
    void CountProbes();
    // Counts the entities of the set that have a Component_ReflectionProbe into activeProbeCount.
    void CountActiveProbes();
    // The number of probes in the probe list.
    std::size_t ProbeCount() const { return probes_.size(); }
    // The number of probe entities the last rebuild went through (made or skipped).
    std::size_t RebuiltCount() const { return rebuiltCount_; }
    // What the frame driver asks before a rebuild: whether activeProbeCount differs from
    // RebuiltCount, or a probe entity was destroyed since the last rebuild (a map change may bring
    // as many probes as it takes, elsewhere).
    bool ProbesChanged() const { return probeDestroyed_ || activeProbeCount != rebuiltCount_; }
    // The baked probes, in the entity set's order.
    const std::vector<std::shared_ptr<ReflectionProbe>>& Probes() const { return probes_; }
    // Whether a rebuild's probes are being baked (the probe list is empty meanwhile).
    bool Baking() const { return !baking_.empty(); }

    // The number of probes the image-based lighting reads: every probe, up to
    // Limits::ImageBasedProbes and to what the context's combined texture units hold from
    // Limits::ProbeIrradianceFirstUnit. When probes are left out a warning says so, once per probe
    // count.
    std::size_t ImageBasedProbeCount();

    // Notes that a probe entity is going (see ProbesChanged).
    void OnEntityDestroying(Entity entity) override;

    // Drops every probe, baked or being baked, then makes one per probe entity of the set, in set
    // order, active or not, to be baked by BakeStep (without a renderer, they join the list
    // unbaked). The GL objects of dropped probes are kept for the new probes' bakes and later ones
    // (as many sets as the most probes a rebuild has made; ReflectionProbe::ReuseTargets). An
    // entity without a transform, or whose global scale or world position is degenerate (a zero,
    // subnormal or non-finite component), is skipped with a warning.
    void RebuildProbes();
    // Takes the next step of the rebuild's bake (ReflectionProbe::BakeStep, the probes in order);
    // after its last step the probes become the probe list. False when no bake was in progress.
    bool BakeStep();
    // Takes every step left of the rebuild's bake.
    void FinishBake();

    // The frame's probe upkeep, DeltaTime of scaled time later: the probe entities counted; while
    // any exist the re-bake timer runs, and once it is past ProbeRebakeSeconds a change
    // (ProbesChanged) is rebuilt in the frame it is seen; the timer restarts only when no probe
    // entity is left. Then one step of a rebuild's bake.
    void Upkeep();
    // Scaled seconds the re-bake timer has run.
    float RebakeTimer() const { return rebakeTimer_; }

private:
    // The first mesh of ProbeCubeModelName, or a plain cube of this system's own (with a warning,
    // once per rebuild) when the game has no such model.
    const Mesh& ConvolutionCube();

    std::vector<std::shared_ptr<ReflectionProbe>> probes_;
    std::vector<std::shared_ptr<ReflectionProbe>> baking_;  // the rebuild's probes until all are baked
    std::size_t bakingNext_ = 0;                             // the probe of baking_ baked now
    std::vector<std::shared_ptr<ReflectionProbe>> spare_;  // dropped probes, for their GL objects
    std::size_t mostProbes_ = 0;                            // the most probes a rebuild has made
    bool cubeWarned_ = false;  // the rebuild has warned that ProbeCubeModelName is missing
    std::size_t rebuiltCount_ = 0;
    bool probeDestroyed_ = false;
    std::size_t warnedProbeCount_ = 0;  // the probe count last warned about, 0 when none is
    Mesh fallbackCube_;
    float rebakeTimer_ = 0.0f;
};
