#pragma once
// Every fixed limit of the engine, in one place.
#include <cstddef>
#include <cstdint>

namespace Limits {

// ECS
inline constexpr std::uint32_t MaxEntities = 5000;      // capacity of every component array; also "no entity"
// A signature holds one bit per component type, so it bounds how many types can be registered (the
// list of them, scene/ComponentTypes.h, says how many there are). The systems are as many as their
// list (EngineSystems, engine/Engine.cpp) names.
inline constexpr std::uint32_t SignatureBits = 32;
inline constexpr std::uint32_t MaxComponentTypes = SignatureBits;

// Window: no side larger than this, whatever the settings ask (the display's size caps it further).
inline constexpr std::int32_t MaxWindowSide = 16384;

// Input
inline constexpr int KeyCount = 1024;                    // held keys and mouse buttons, by window-library code

// Asset loading: the main thread finishes at most total / AssetFinishDivisor + AssetFinishExtra
// load jobs per frame.
inline constexpr std::size_t AssetFinishDivisor = 4;
inline constexpr std::size_t AssetFinishExtra = 49;
// Stopping a load pool (quitting during loading) waits this long for the workers to end their
// current jobs; workers still busy then are left to finish on their own.
inline constexpr int AssetStopWaitMilliseconds = 2000;
// While assets load, blocks up to this size come from the heap rather than from mmap, and up to
// AssetLoadTrimThreshold bytes of free heap top are kept for reuse (see LargeBufferReuse.h).
inline constexpr int AssetLoadMmapThreshold = 32 * 1024 * 1024;
inline constexpr int AssetLoadTrimThreshold = 512 * 1024 * 1024;

// Scripting
inline constexpr std::uint32_t ScriptDomainFinalizeMs = 2000;  // wait for finalizers when the script domain unloads

// Prefabs and maps
inline constexpr int MaxNestedSpawns = 64;      // a spawn made while this many instantiations run is refused
inline constexpr int MaxNestedMapReloads = 4;   // an immediate map reload asked this deep inside reloads is refused
// An instantiation walks its tree once before building it and refuses it (nothing created) once the
// walk passes the free entities or looks at more than this many records (nodes and nested instances,
// skipped ones included, at every use of a nested prefab), so no tree, however deep or wide, takes
// longer than a few milliseconds to refuse. A tree of every entity looks at about twice that many.
inline constexpr std::size_t MaxInstantiationRecords = 16 * std::size_t{MaxEntities};
// Building a tree recurses once per entity on the way from its root to a leaf, through child nodes
// and nested prefabs alike: a tree deeper than this is refused (nothing created). A level of nested
// prefab takes about 2 KB of stack under AddressSanitizer (under 1 KB in the plain build), so the
// deepest tree allowed needs about half a megabyte, well inside a thread's stack; the deepest tree
// the entities allow (a chain of MaxEntities) overflows the main thread's 8 MB under the sanitizer.
inline constexpr std::size_t MaxPrefabTreeDepth = 256;

// Lists read from files: entries past these counts are skipped with a warning. A list can hold no
// more entries than its file has bytes, and files are bounded by JsonMaxFileBytes; these bound the
// work per list far below that.
inline constexpr std::size_t MaxScriptClassesPerEntity = 256;  // "allClass" of a script component
inline constexpr std::size_t MaxComponentsPerNode = 64;        // "allComponent" of a prefab node
inline constexpr std::size_t MaxUITextsPerComponent = 1024;    // "allText" of a UI component
inline constexpr std::size_t MaxMaterialsPerEntity = 256;      // "names" of a material component
inline constexpr std::size_t MaxMaterialSlots = 256;           // "slots" of a material
inline constexpr std::size_t MaxMaps = 1024;                   // "allMaps" of the map settings
inline constexpr std::size_t MaxDialogues = 4096;              // "allDialogues"
inline constexpr std::size_t MaxDialogueLines = 4096;          // "allNames" of one dialogue
inline constexpr std::size_t MaxSfxGroups = 4096;              // "allSfx" of the editor settings
inline constexpr std::size_t MaxClipsPerSfxGroup = 4096;       // "value" of one sound-effect group

// JSON documents nested deeper than this, larger than JsonMaxFileBytes or of more than JsonMaxValues
// values are refused (read as empty). A document's values cost about 100 bytes and half a
// microsecond each to build, so the value limit bounds a read at about 100 MB and half a second;
// the game's largest files hold a few thousand values.
inline constexpr int JsonMaxDepth = 1000;
inline constexpr std::size_t JsonMaxFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t JsonMaxValues = 1000000;

// Log lines quote at most this many bytes of any text read from a file or a script.
inline constexpr std::size_t LogQuoteBytes = 200;

// Renderer: the sizes of the uniform arrays of the shader vocabulary.
inline constexpr int ShaderLightMatrices = 6;       // "lightMatrices[i]": one per cube face
inline constexpr int ShaderBatchMatrices = 1000;    // "batchMatrix[i]"
inline constexpr int ShaderPanelRects = 3;          // "minX[i]", "maxX[i]", "minY[i]", "maxY[i]"
inline constexpr int ShaderShadowTextures = 16;     // "shadowTexture[i]"
inline constexpr int ShaderDownsampleLevels = 4;    // "downsampleAlbedo[i]", "downsampleThrehold[i]"
inline constexpr int ShaderBones = 100;             // "bones[i]"
inline constexpr int ShaderReflectionProbes = 16;   // "reflectionProbes[i].*"
inline constexpr int ShaderPointLights = 50;        // "pointLights[i].*"
inline constexpr int ShaderSpotLights = 32;         // "spotLights[i].*"
inline constexpr int ShaderInfoLogBytes = 1024;     // compile and link logs are read up to this size
// Shader stages are refused before compiling when larger than this (five times the largest engine
// shader; also bounds the time the driver spends on a source full of errors); a shader file larger
// than this is not read.
inline constexpr std::size_t ShaderMaxSourceBytes = 64 * 1024;
// The stack the driver compiles and links on (see RunOnCompileStack): four times the compile
// guard's, where a game shader is first built (a chain of 1,000 indices needs 448 KiB of it with
// Mesa 22.3, a trivial shader 64 KiB). Reserved address space: only the
// pages a compile touches are ever committed.
inline constexpr std::size_t ShaderCompileStackBytes = 32 * 1024 * 1024;
// Game shaders are compiled and linked first by the compile guard's child process (see
// render/guard/ShaderGuard.h): a program whose build takes the child more than this processor time,
// or grows its address space by more than this over what its GL context took, is refused. The time
// is some thirty times what the largest engine shader takes on the software driver.
inline constexpr int ShaderGuardProcessorMilliseconds = 10000;
inline constexpr std::size_t ShaderGuardMemoryBytes = std::size_t{1} << 30;
// Wall-clock bounds that only stop a child gone wrong, never a working one: a build during which
// the child gains no processor time at all for this long (blocked, not working) is refused...
inline constexpr int ShaderGuardStallMilliseconds = 60000;
// ... and a child that has not started (its GL context made) in this long is given up.
inline constexpr int ShaderGuardStartMilliseconds = 60000;
// The child compiles on a stack of this size, a quarter of the game's: what builds there fits here.
inline constexpr std::size_t ShaderGuardStackBytes = 8 * 1024 * 1024;
static_assert(ShaderGuardStackBytes * 4 <= ShaderCompileStackBytes, "the game's compile stack has room to spare");
// A check starts another child (up to the hardware threads) only once every child has been on its
// check this long: a child's start costs more than a hundred ordinary checks.
inline constexpr int ShaderGuardSpareAfterMilliseconds = 250;
// A wait for the child looks for a stop (quitting) and reads its processor time this often.
inline constexpr int ShaderGuardPollMilliseconds = 20;

// The lighting shaders are built with the point-light and the spot-light count as constants (their
// loops unrolled, every uniform and sampler index constant: a software rasteriser reads an indexed
// uniform lane by lane) while each is at most this; a scene with more loops over the uploaded count.
// Each count up to it is a build of its own, compiled the first time a scene has that many.
inline constexpr int UnrolledLights = 4;
// The lighting pass draws the view in pieces by where each point and spot light (and the probes'
// boxes, together) can reach, while there are at most this many of them: the pieces grow with the
// square of their number. With more, it shades the whole view with every light in one draw.
inline constexpr int LightingRegions = 8;

// Shadow maps: side lengths in texels.
inline constexpr int DirectionalShadowMapSize = 1024;  // the main directional light's 2D depth map
inline constexpr int OmniShadowMapSize = 128;          // each face of a point or spot light's depth cube map
// The cube shadow map of shadow slot s is bound on texture unit OmniShadowFirstUnit + s, for the
// slots below ShaderShadowTextures: units 14..29 of the 32 a fragment shader has.
inline constexpr int OmniShadowFirstUnit = 14;

// Image-based lighting. A fragment shader samples at most FragmentTextureUnits textures (GL 3.3 on
// Mesa). The image-based lighting shader's own samplers take ImageBasedPassSamplers of them (the
// G-buffer's four, the planar reflection, the directional shadow map, the BRDF table and the omni
// shadow maps); each reflection probe takes two cube maps (prefiltered and irradiance) of the rest,
// so the mode reads the first ImageBasedProbes probes (the shader declares that many).
inline constexpr int FragmentTextureUnits = 32;
inline constexpr int ImageBasedPassSamplers = 7 + ShaderShadowTextures;
inline constexpr int ImageBasedProbes = (FragmentTextureUnits - ImageBasedPassSamplers) / 2;
// Probe i's prefiltered map is bound on unit ProbePrefilterFirstUnit + i, its irradiance map on
// ProbeIrradianceFirstUnit + i (units counted against the context's combined texture units).
inline constexpr int ProbePrefilterFirstUnit = 50;
inline constexpr int ProbeIrradianceFirstUnit = 60;
static_assert(ImageBasedProbes <= ShaderReflectionProbes, "the uniform table names every probe read");
static_assert(ProbePrefilterFirstUnit + ImageBasedProbes <= ProbeIrradianceFirstUnit, "probe units overlap");

// Textures: images wider or taller than this are refused before decoding (bounds decoder memory).
inline constexpr int MaxTextureSize = 16384;
// ... and images of more pixels than this (64 MiB of RGBA), files larger than MaxImageFileBytes, and
// JPEG streams of more scans than JpegMaxScans (each scan is a pass over the whole image).
inline constexpr std::uint64_t MaxTexturePixels = std::uint64_t{1} << 24;
inline constexpr std::uint64_t MaxImageFileBytes = std::uint64_t{256} << 20;
inline constexpr std::size_t JpegMaxScans = 100;
// Anchor tables: a sprite sheet's anchor list is never grown or reshaped past this many entries.
inline constexpr std::uint64_t MaxAnchorEntries = std::uint64_t{1} << 20;

// Entity selectors (invokers, "Set Animator Value"): one selection calls at most this many entities;
// the rest are dropped with a warning.
inline constexpr std::size_t MaxSelectedEntities = 1024;
// The work of one selection: the entities its steps look at (a step looks at least at one; a step
// over all living entities looks at up to MaxEntities). A selection that would look at more is
// refused before that step: it selects nothing and calls nothing (reported once per file). About half
// a millisecond of lookups (bench/gameplay/SelectorBench.cpp); thirteen searches of a full map fit,
// real selectors take one to three steps.
inline constexpr std::size_t MaxSelectionWork = 65536;
// The selection work of one frame, all sequences and animators together, counted as above (and a
// selection without steps, of its owner alone, as one). A selection that would take it past this is
// refused as above until the next frame (reported once per file). Four selections at their bound,
// about two milliseconds of lookups; the sample game's maps make none.
inline constexpr std::size_t MaxFrameSelectionWork = 4 * MaxSelectionWork;
// Sequence diagrams and animation sets whose selectors are longer than this, or hold more steps than
// MaxDiagramSelectorSteps together in one file, are refused at load (read as empty, reported with the
// file). Real selectors take one to three steps; real diagrams have a few dozen states.
inline constexpr std::size_t MaxSelectorSteps = 64;
inline constexpr std::size_t MaxDiagramSelectorSteps = 4096;

// Sprite clips: one animator update plays at most MaxClipStepsPerUpdate frame steps and fires at most
// MaxInvokesPerAnimatorUpdate invokes; the time beyond is dropped (reported once per file and clip).
// The selections of its invokes together look at no more than MaxSelectionWork entities. This bounds
// the work of a huge rate or frame time: a clip of one frame at a billion frames a second would
// otherwise fire every invoke at each of the steps.
inline constexpr std::uint32_t MaxClipStepsPerUpdate = 4096;
inline constexpr std::size_t MaxInvokesPerAnimatorUpdate = 64;
// Animation sets with a clip of more invokes than this are refused at load (read as an empty set,
// reported with the file): one update can always fire a whole pass of a clip. Real clips fire none
// to a few.
inline constexpr std::size_t MaxClipInvokes = 64;
static_assert(MaxClipInvokes <= MaxInvokesPerAnimatorUpdate, "an update fires every invoke of one frame step");

// Physics: collider layers 0..CollisionLayers-1, one rule bit per unordered pair of layers.
inline constexpr int CollisionLayers = 8;
inline constexpr std::size_t CollisionRuleBits = CollisionLayers * (CollisionLayers + 1) / 2;

// Pathfinding: a grid graph of more cells than this is refused (its cell table, nodes and edges
// take up to about 170 bytes per cell).
inline constexpr std::size_t PathfindingMaxCells = std::size_t{1} << 20;

// Audio
inline constexpr int AudioMaxVoices = 256;               // sources mixed at once; more steal the least important
inline constexpr int AudioSfxChannels = 64;              // the audio manager's pool of sound-effect channels
inline constexpr int AudioMaxClipSeconds = 600;          // longer files are refused by the decoder
inline constexpr int AudioMaxSampleRate = 384000;
inline constexpr int AudioMaxFileChannels = 64;          // files with more channels are refused
inline constexpr int AudioMaxLoopCount = 1024;           // finite loop counts above this are clamped
inline constexpr int AudioMaxBankEvents = 4096;          // events read from one ".bank"
inline constexpr int AudioMaxEventParameters = 64;       // parameters read per event
inline constexpr int AudioBankDescriptionSlots = 50;     // event descriptions an AudioBank asset keeps
inline constexpr double AudioMaxPumpSeconds = 1.0;       // audio time mixed per update without a device

// Particles: hostile emitter data (huge counts, no store limit, a pre-warm that never ends, many
// emitters) stays bounded. The limits that cut emitters short are reported once per kind of limit
// and prefab while the emitters' system has members.
inline constexpr std::size_t MaxParticlesPerEmitter = 100000;        // live particles of one emitter, whatever its settings
inline constexpr std::size_t MaxLiveParticles = 1000000;             // live particles of all emitters together (about 70 MB)
// Particles all emitters together store in one frame's update (and again in all the pre-warms run
// between two frames). Each emitter in turn may take an equal part of what is left; what the
// emitters that asked for less left over is shared again among those that wait for more, in up to
// ParticleShareRounds rounds; the spawns still waiting after them are refused. Spawns that no store
// can keep take nothing.
inline constexpr std::uint64_t MaxParticleSpawnsPerFrame = 100000;
inline constexpr int ParticleShareRounds = 8;
// Work of all the pre-warms run between two frames (a map load), in units of one emission update,
// one burst looked at, one particle spawned or one particle updated: a fraction of a second. A
// pre-warm runs when its entity joins, before the others of the load are known: so that one
// endless pre-warm cannot take the whole budget, each may take at most a quarter of it.
inline constexpr std::uint64_t MaxPreWarmWorkPerFrame = 4000000;
inline constexpr std::uint64_t MaxPreWarmWorkPerEmitter = MaxPreWarmWorkPerFrame / 4;
inline constexpr std::uint64_t MaxPreWarmSpawnsPerEmitter = MaxParticleSpawnsPerFrame / 4;
// Bursts read for one emitter; the rest are skipped with a warning naming the file.
inline constexpr std::size_t MaxBurstsPerEmitter = 256;

} // namespace Limits
