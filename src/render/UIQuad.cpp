/*
 * Draws single UI quads in pixel coordinates over the game camera's viewport. DrawUIQuad builds
 * the model matrix and projection, then takes one of two paths: a built-in shader with six
 * vertices streamed into the shared buffer, or the material's own shader with a model's meshes.
 * CreateUIQuadBuffer must have run before the first path is used, since DrawUIVertices writes into
 * the storage it reserves. Without a game camera there is no viewport size and nothing is drawn.
 */
#include "render/UIQuad.h"

#include "core/Clock.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/Material.h"
#include "render/MeshDraw.h"
#include "render/UIResources.h"

void CreateUIQuadBuffer() {
    ReleaseUIQuadBuffer();
    UIResources.quadVAO.Generate();
    UIResources.quadVBO.Generate();
    glBindVertexArray(UIResources.quadVAO);
    glBindBuffer(GL_ARRAY_BUFFER, UIResources.quadVBO);
    // Room for six vertices of four floats, x, y, u and v. The null pointer reserves storage
    // without filling it; DrawUIVertices overwrites all 24 floats for each quad.
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 24, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so the buffer must be bound first
    // and can be unbound afterwards.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void ReleaseUIQuadBuffer() {
    UIResources.quadVBO.Reset();
    UIResources.quadVAO.Reset();
}

bool UIViewportSize(float& width, float& height) {
    if (!Cameras.game) return false;
    // The viewport corners are fractions: from 0.25 to 0.75 of a width of 1920 gives 960. Without
    // a game camera both outputs keep their old values.
    width = (Cameras.game->viewportMax.x - Cameras.game->viewportMin.x) * Cameras.game->viewportWidth;
    height = (Cameras.game->viewportMax.y - Cameras.game->viewportMin.y) * Cameras.game->viewportHeight;
    return true;
}

Matrix4 UIProjection(float width, float height) {
    Matrix4 p;
    // Maps pixels to clip space with the origin at the bottom left: for a width of 1920, x = 0
    // gives -1, 960 gives 0 and 1920 gives 1. Width and height must not be 0.
    p.m[0] = 2.0f / width;
    p.m[5] = 2.0f / height;
    p.m[10] = -1.0f;
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    p.m[15] = 1.0f;
    return p;
}

void DrawUIVertices(const float (&vertices)[24], GLuint texture) {
    // Binds on whichever texture unit is active, so the caller selects the unit beforehand.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, UIResources.quadVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
    glBindVertexArray(UIResources.quadVAO);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

namespace {

// The texture a kind binds; 0 when the kind has none or its texture was not found.
GLuint KindTexture(int kind, bool colourOnly) {
    const TextureHandle* handle = nullptr;
    switch (kind) {
    case UITextureGame: handle = colourOnly ? nullptr : &UIResources.gameTexture; break;
    case UITextureTitleCard: handle = &UIResources.titleCard; break;
    case UITextureHud: handle = &UIResources.hudTexture; break;
    case UITextureSchoolLogo: handle = &UIResources.schoolLogo; break;
    case UITextureFmod: handle = &UIResources.fmodLogo; break;
    default: break;
    }
    const Texture* texture = handle != nullptr ? handle->GetAsset() : nullptr;
    return texture != nullptr ? texture->textureId : 0;
}

void SetCommonUniforms(const UniformLocations& u, const Matrix4& model, const Matrix4& projection,
                       const Vector4& colour) {
    SetUniformMat4Checked(u.model, model);
    SetUniformMat4Checked(u.projection, projection);
    SetUniformVec4Checked(u.mainDiffuseColour, colour);
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
}

void DrawMeshes(const Model& model) {
    for (const Mesh& mesh : model.meshes) DrawMesh(mesh);
}

} // namespace

void DrawUIQuad(const UIQuadDesc& quad) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float W = 0.0f, H = 0.0f;
    if (!UIViewportSize(W, H)) return;

    Vector3 axis = AxisZ;
    Matrix4 m = Matrix4::Translate(Matrix4::Identity(),
                                   Vector3{quad.anchorX * W + quad.offsetX, quad.anchorY * H + quad.offsetY, quad.z});
    m = Matrix4::Rotate(m, quad.rotation * DegreesToRadians, axis);
    // Scales the first two columns, which applies the size before the rotation and the move. The
    // unit quad is therefore sized, turned about its own centre and then placed.
    for (int row = 0; row < 4; ++row) {
        m.m[row] *= quad.width;
        m.m[4 + row] *= quad.height;
    }
    const float uMin = quad.uMin, vMin = quad.vMin, uMax = quad.uMax, vMax = quad.vMax;
    const bool colourOnly = quad.colourOnly;
    Material* material = quad.material;
    const Matrix4 projection = UIProjection(W, H);

    // Colour-only wins over a material: such a quad takes this path even when it has one.
    if (colourOnly || material == nullptr) {
        const Shader* shader =
            EngineShaders.Usable(colourOnly ? EngineShader::shader_ui_color : EngineShader::shader_ui);
        if (shader == nullptr || !shader->Use()) return;
        const UniformLocations& u = shader->Uniforms();
        // The built-in UI shaders receive the cutoff through effect_x, whereas the material path
        // has a cutoff uniform of its own.
        SetUniformFloatChecked(u.effect_x, quad.cutoff);
        SetCommonUniforms(u, m, projection, quad.colour);
        if (!colourOnly) glActiveTexture(GL_TEXTURE0);
        // Two triangles around the origin. The upper edge takes vMin and the lower edge vMax, so v
        // grows downwards on screen.
        const float vertices[24] = {-0.5f, 0.5f,  uMin, vMin, -0.5f, -0.5f, uMin, vMax, 0.5f, -0.5f, uMax, vMax,
                                    -0.5f, 0.5f,  uMin, vMin, 0.5f,  -0.5f, uMax, vMax, 0.5f, 0.5f,   uMax, vMin};
        DrawUIVertices(vertices, KindTexture(quad.textureKind, colourOnly));
    } else {
        const Shader* shader = UsableShader(material->shader);
        if (shader == nullptr || !shader->Use()) return;
        material->Bind();
        material->ResetShaderDefaults();
        const UniformLocations& u = shader->Uniforms();
        SetUniformFloatChecked(u.cutoff, quad.cutoff);
        SetCommonUniforms(u, m, projection, quad.colour);
        // The texture rectangle travels as uniforms because the mesh brings its own vertices.
        // Tiling carries the far corner, not the extent: u from 0.25 to 0.75 sends tiling_x 0.75
        // and effect_x 0.25.
        SetUniformFloatChecked(u.tiling_x, uMax);
        SetUniformFloatChecked(u.tiling_y, vMax);
        SetUniformFloatChecked(u.effect_x, uMin);
        SetUniformFloatChecked(u.effect_y, vMin);
        // The plane model stands in only when the quad names no model. A named model that yields
        // no asset draws nothing.
        const bool own = quad.model != nullptr && quad.model->GetUUID() != 0;
        const Model* drawn = (own ? *quad.model : UIResources.planeModel).GetAsset();
        if (drawn != nullptr) DrawMeshes(*drawn);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}
