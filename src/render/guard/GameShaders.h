#pragma once
// The game's shaders are admitted here: every shader of the game's tree, whose sources may hold
// anything, is built first by the compile guard (ShaderGuard.h), and the game loads only what the
// guard built. The engine's own shaders, shipped with it, are loaded by ShaderIOHandler unguarded.
#include <filesystem>
#include <string>

#include "render/Shader.h"
#include "render/ShaderIOHandler.h"
#include "render/guard/ShaderGuard.h"

// ReadShaderSources for a shader of the game's tree: the program is compiled and linked first by
// `guard`. A shader it passes carries the program's binary when the driver gave one (so Compile
// loads it instead of building again). A refused shader has no sources (so it never builds) and
// one warning line names the stage's file (or, for the link, the ".vert"), the stage and what
// happened; a guard that cannot start at all is reported once, not per shader; a guard stopped
// because the game is quitting refuses silently. Waits for the guard: call it on a load worker.
Shader ReadGuardedShaderSources(const std::string& vertexPath, const std::string& label, ShaderGuard& guard);

// The IO handler of the game's tree: Load is ReadGuardedShaderSources with GameShaderGuard(). Each
// handler holds the guard while it lives (ShaderGuard::Hold): load jobs, each with its handler, are
// made when the game's load begins, so the first child's start overlaps the load's other work, and
// the children are stopped once the last shader's job is done.
class GameShaderIOHandler : public ShaderIOHandler {
public:
    GameShaderIOHandler();
    GameShaderIOHandler(const GameShaderIOHandler&);
    GameShaderIOHandler& operator=(const GameShaderIOHandler&) = default;
    ~GameShaderIOHandler() override;
    Shader Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                const Json::Value& meta) override;
};
