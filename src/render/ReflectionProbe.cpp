/*
 * Bakes a probe's cube maps over a series of BakeStep calls, with bakeStep_ choosing the work of
 * each call. The scene is captured into the environment map first, since the irradiance and
 * prefilter steps sample it. All steps share one framebuffer and one depth renderbuffer, which is
 * resized to suit the target being drawn. Face matrices and attachments made in step 0 are relied
 * on by the later steps, so the order cannot be changed freely.
 */
#include "render/ReflectionProbe.h"

#include <GL/glew.h>

#include <cmath>
#include <utility>

#include "assets/Model.h"
#include "render/EngineShaders.h"
#include "render/MeshDraw.h"
#include "render/PassBinding.h"
#include "render/PassRecord.h"
#include "render/RenderManager.h"

namespace {

struct FaceAxis {
    Vector3 axis, up;
};
// Entry i belongs to the GL face GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, so the order must stay as it
// is. The y faces use z as up, because up may not be parallel to the axis.
constexpr FaceAxis kFaceAxes[ProbeBake::Faces] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},   {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// The GL state a bake changes that the frame's passes rely on, put back when the bake ends: the
// clear colour (else the next clear of the frame would fill its target with the capture's
// background), the depth test (the capture needs it whatever the frame left) and face culling (the
// convolution cube is drawn from inside whatever its winding).
class SavedBakeState {
public:
    SavedBakeState() {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
        depthTest_ = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        cullFace_ = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    }
    ~SavedBakeState() {
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        Set(GL_DEPTH_TEST, depthTest_);
        Set(GL_CULL_FACE, cullFace_);
    }
    // A copy would restore the state a second time, when it is destroyed.
    SavedBakeState(const SavedBakeState&) = delete;
    SavedBakeState& operator=(const SavedBakeState&) = delete;

private:
    static void Set(GLenum capability, bool on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
    GLfloat clear_[4] = {};
    bool depthTest_ = false, cullFace_ = false;
};

// A cube map of RGB16F faces of size x size, clamped on S, T and R, filtered linearly (through
// its mipmaps when `mipmapped`). The parameters are set before the faces are given: with them set
// after, the driver laid the texture's storage out again at its first mipmap generation (about 50 ms
// for an environment map, in the frame that took that step).
GlTexture MakeCubeMap(std::int32_t size, bool mipmapped) {
    GlTexture texture = GlTexture::Make();
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The null pointer reserves storage without filling it. Only level 0 is given here, so a
    // mipmapped map is incomplete for sampling until its mipmaps are generated.
    for (GLenum face = 0; face < static_cast<GLenum>(ProbeBake::Faces); ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB16F, size, size, 0, GL_RGB, GL_FLOAT, nullptr);
    return texture;
}

void GenerateCubeMipmaps(GLuint texture) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

// Gives the renderbuffer new storage under the same name, so its attachment to the framebuffer
// holds and need not be made again after a change of size.
void SetDepthStorage(GLuint renderbuffer, std::int32_t size) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
}

// The convolution's program made current with the environment map on its unit, and the cube's
// model matrix and the probe's projection; null when the shader is not compiled.
const Shader* UseConvolution(EngineShader id, GLuint environment, const Matrix4& projection) {
    const Shader* shader = UseEngineShader(id);
    if (shader == nullptr) return nullptr;
    const UniformLocations& u = shader->Uniforms();
    // This unit is not switched back here, so later texture binds must not assume that unit 0 is
    // active.
    glActiveTexture(GL_TEXTURE0 + ProbeBake::EnvironmentUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment);
    glUniform1i(u.theTexture, ProbeBake::EnvironmentUnit);
    const float s = ProbeBake::CubeScale;
    SetUniformMat4Checked(u.model, Matrix4::Scale(Matrix4::Identity(), Vector3{s, s, s}));
    SetUniformMat4Checked(u.projection, projection);
    return shader;
}

// Draws the cube into each face of `target` at `level`, the face's view set first.
void DrawCubeFaces(const ReflectionProbe& probe, const UniformLocations& u, GLuint target, GLint level,
                   const Mesh& cube, const char* pass) {
    // Culling is left off on return; within a bake, SavedBakeState in BakeStep restores it.
    glDisable(GL_CULL_FACE);
    for (std::int32_t i = 0; i < probe.faces; ++i) {
        SetUniformMat4Checked(u.view, probe.faceViews[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i),
                               target, level);
        // Must follow the attachment, so that it clears the new face. The six faces share one
        // depth buffer, and depths left from the previous face could reject this one's fragments.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        NotePass(pass);
        DrawMesh(cube);
    }
}

} // namespace

Matrix4 ProbeProjection() {
    const float n = ProbeBake::NearPlane, f = ProbeBake::FarPlane;
    Matrix4 p;
    // The tangent of 45 degrees, half the field of view, is 1, so both scales are 1 and the six
    // square views meet edge to edge.
    p.m[0] = p.m[5] = 1.0f / std::tan(45.0f * 3.14159265358979f / 180.0f);
    // With near 0.1 and far 100 this is about -1.002 and p.m[14] about -0.2002: a point 0.1 ahead
    // gets clip z -0.1 and w 0.1, which is depth -1.
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1.0f;
    p.m[14] = -(2.0f * f * n) / (f - n);
    return p;
}

ReflectionProbe::ReflectionProbe(const Vector3& position_, const Vector3& scale_) : position(position_), scale(scale_) {
    for (Matrix4& view : faceViews) view = Matrix4::Identity();
}

void ReflectionProbe::BuildFaceMatrices() {
    for (std::int32_t i = 0; i < ProbeBake::Faces; ++i)
        faceViews[i] = Matrix4::LookAt(position, position + kFaceAxes[i].axis, kFaceAxes[i].up);
    projection = ProbeProjection();
}

void ReflectionProbe::BakeStep(RenderManager& renderer, const Mesh& cube) {
    if (Baked()) return;
    // Lives until the function returns, so the state is restored after whichever branch runs. It
    // comes after the Baked test, so a finished probe costs no GL queries.
    const SavedBakeState saved;
    // The counter advances whether or not the step manages to draw, so a bake ends after 13 calls
    // and a step whose shader is not compiled is passed over.
    const int step = bakeStep_++;
    // These come to 6, 7 and 8; the last step, 12, is then prefilter level 12 - 8 = 4.
    constexpr int Mipmaps = ProbeBake::Faces, Irradiance = Mipmaps + 1, FirstLevel = Irradiance + 1;
    if (step == 0) {
        BuildFaceMatrices();
        // The tests for 0 keep objects handed over by ReuseTargets and make only those that are
        // absent.
        if (framebuffer == 0u) framebuffer.Generate();
        if (depthRenderbuffer == 0u) depthRenderbuffer.Generate();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Needed for a reused renderbuffer too: a finished bake leaves it at the size of the last
        // prefilter level, 8 by 8.
        SetDepthStorage(depthRenderbuffer, resolution);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
        // Lets linear filtering blend across face borders, which would otherwise show as seams in
        // the small convolved maps.
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        if (environmentMap == 0u) environmentMap = MakeCubeMap(resolution, true);
    }
    if (step < Mipmaps) {
        CaptureFace(renderer, step);
    } else if (step == Mipmaps) {
        // The environment map's filter reads mipmaps, so they must exist before the convolutions
        // sample it. In a reused map, the lower levels would still show the earlier probe's scene.
        GenerateCubeMipmaps(environmentMap);
    } else if (step == Irradiance) {
        if (irradianceMap == 0u) {
            irradianceMap = MakeCubeMap(ProbeBake::IrradianceSize, false);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            SetDepthStorage(depthRenderbuffer, ProbeBake::IrradianceSize);
            GenerateCubeMipmaps(irradianceMap);
        }
        ConvolveIrradiance(cube);
    } else {
        const std::int32_t level = step - FirstLevel;
        if (level == 0 && prefilterMap == 0u) {
            prefilterMap = MakeCubeMap(ProbeBake::PrefilterSize, true);
            // Acts on the map MakeCubeMap has just left bound. Ending the chain at level 4, 8 by
            // 8, makes the map complete without the levels down to 1 by 1, which are not rendered.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, ProbeBake::PrefilterLevels - 1);
            // Run here to give levels 1 to 4 storage, since a level without any cannot be attached
            // and drawn into; the steps that follow overwrite the contents.
            GenerateCubeMipmaps(prefilterMap);
        }
        PrefilterLevel(cube, level);
        if (level == ProbeBake::PrefilterLevels - 1) GenerateCubeMipmaps(environmentMap);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The resolution is not carried over, and step 0 does not resize a map it is given, so both probes
// need the same resolution.
void ReflectionProbe::ReuseTargets(ReflectionProbe& other) {
    framebuffer = std::move(other.framebuffer);
    depthRenderbuffer = std::move(other.depthRenderbuffer);
    environmentMap = std::move(other.environmentMap);
    irradianceMap = std::move(other.irradianceMap);
    prefilterMap = std::move(other.prefilterMap);
}

void ReflectionProbe::CaptureFace(RenderManager& renderer, std::int32_t i) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_DEPTH_TEST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i),
                           environmentMap, 0);
    glViewport(0, 0, resolution, resolution);
    glClear(GL_DEPTH_BUFFER_BIT);
    const float background = ProbeBake::Background;
    // Background is 2, above the usual colour range; the float format of the faces stores it
    // unclamped. The colour must be set before the clear that uses it.
    glClearColor(background, background, background, background);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.ForwardPass(faceViews[i], projection);
}

void ReflectionProbe::ConvolveIrradiance(const Mesh& cube) {
    // Uses the projection and face views that step 0 built, so a call from outside the bake needs
    // BuildFaceMatrices and the targets in place first.
    const Shader* shader = UseConvolution(EngineShader::ferrow_irradianceCubemap, environmentMap, projection);
    if (shader == nullptr) return;
    glViewport(0, 0, ProbeBake::IrradianceSize, ProbeBake::IrradianceSize);
    SetDepthStorage(depthRenderbuffer, ProbeBake::IrradianceSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    DrawCubeFaces(*this, shader->Uniforms(), irradianceMap, 0, cube, "ProbeIrradiance");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReflectionProbe::PrefilterLevel(const Mesh& cube, std::int32_t m) {
    const Shader* shader = UseConvolution(EngineShader::ferrow_prefilterCubemap, environmentMap, projection);
    if (shader == nullptr) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Halves the edge with each level: 128, 64, 32, 16, 8. The viewport and depth storage must
    // follow it to match the attached level.
    const std::int32_t size = ProbeBake::PrefilterSize >> m;
    SetDepthStorage(depthRenderbuffer, size);
    glViewport(0, 0, size, size);
    const std::int32_t roughness = FindUniform(*shader, "roughness");
    // The cast forces a float division: level 3 gives 3 / 4 = 0.75, where integers would give 0.
    if (roughness != -1) glUniform1f(roughness, static_cast<float>(m) / (ProbeBake::PrefilterLevels - 1));
    DrawCubeFaces(*this, shader->Uniforms(), prefilterMap, m, cube, "ProbePrefilter");
}
