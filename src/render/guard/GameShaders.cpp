/*
 * Turns the guard's verdict on a game shader into either a shader with its sources, plus the
 * linked binary if there is one, or an empty shader. Each handler object, copies included, counts
 * as one hold on the shared guard from construction to destruction.
 */
#include "render/guard/GameShaders.h"

#include <GL/glew.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Log.h"

Shader ReadGuardedShaderSources(const std::string& vertexPath, const std::string& label, ShaderGuard& guard) {
    ShaderStageTexts texts = ReadShaderStageTexts(vertexPath, label);
    if (!texts.ok) return Shader();
    const std::string& name = label.empty() ? vertexPath : label;
    // The stages point into texts, so its strings may be moved into the Shader only after Check
    // has returned.
    std::vector<ShaderGuard::Stage> stages{{GL_VERTEX_SHADER, &texts.vertex}};
    if (texts.geometry) stages.push_back({GL_GEOMETRY_SHADER, &*texts.geometry});
    stages.push_back({GL_FRAGMENT_SHADER, &texts.fragment});
    ShaderGuard::Verdict verdict = guard.Check(stages);
    switch (verdict.outcome) {
    case ShaderGuard::Outcome::Passed: {
        Shader shader(std::move(texts.vertex), std::move(texts.fragment), std::move(texts.geometry));
        if (verdict.binary) shader.SetBinary(std::move(*verdict.binary));
        return shader;
    }
    case ShaderGuard::Outcome::StageFailed: {
        // verdict.stage indexes this same list: without a geometry stage, 1 is the fragment stage.
        const std::uint32_t kind = stages[verdict.stage].kind;
        Debug::Warn(ShaderStageLabel(name, kind) + ": " + ShaderStageName(kind) + " stage " + verdict.message);
        break;
    }
    case ShaderGuard::Outcome::LinkFailed: Debug::Warn(ShaderLabel(name) + ": program " + verdict.message); break;
    case ShaderGuard::Outcome::NotStarted: Debug::Warn(ShaderLabel(name) + ": refused: " + verdict.message); break;
    case ShaderGuard::Outcome::Unavailable:
        // The guard hands its reason to one caller and an empty message to later ones, which keeps
        // this to one line.
        if (!verdict.message.empty()) Debug::Warn("game shaders refused: " + verdict.message);
        break;
    case ShaderGuard::Outcome::Stopped: break;
    }
    return Shader();
}

GameShaderIOHandler::GameShaderIOHandler() { GameShaderGuard().Hold(); }

GameShaderIOHandler::GameShaderIOHandler(const GameShaderIOHandler& other) : ShaderIOHandler(other) {
    GameShaderGuard().Hold();
}

GameShaderIOHandler::~GameShaderIOHandler() { GameShaderGuard().Release(); }

Shader GameShaderIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                 const Json::Value&) {
    return ReadGuardedShaderSources(fullPath.string(), relativePath.generic_string(), GameShaderGuard());
}
