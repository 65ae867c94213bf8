/*
 * Keeps per-vertex paint on the CPU and copies it into the meshes' vertex buffers. PaintEntity and
 * PaintArea only change the renderer's lists; nothing reaches GL until UploadPaint runs. All three
 * call SizePaintToModel before they index the lists, so the lists match the model even after it
 * changes.
 */
#include "render/MeshPaint.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "assets/Model.h"
#include "ecs/ECS.h"
#include "render/RenderManager.h"
#include "scene/EntityTransform.h"
#include "scene/Component_ModelRenderer.h"

void PaintEntity(Component_ModelRenderer& renderer, const Vector3& colour) {
    const Model* model = renderer.model.GetAsset();
    if (model == nullptr) return;
    SizePaintToModel(renderer, *model);
    for (std::vector<Vector3>& list : renderer.paint)
        for (Vector3& value : list) {
            // Clamping follows each addition, so a negative colour cannot build up a debt: 0.2
            // with -0.5 added is stored as 0, and adding 0.3 next gives 0.3.
            value = value + colour;
            value.x = std::max(value.x, 0.0f);
            value.y = std::max(value.y, 0.0f);
            value.z = std::max(value.z, 0.0f);
        }
}

float PaintWeight(float distance, float range) {
    const float w = 1.0f - 2.0f * distance / range;
    // Written as a negated test so that NaN also gives 0, as when distance and range are both 0.
    // With range 4, distance 1 gives 0.5 and distance 2 gives 0.
    if (!(w > 0.0f)) return 0.0f;
    return std::min(w, 1.0f);
}

void SizePaintToModel(Component_ModelRenderer& renderer, const Model& model) {
    if (renderer.paint.size() != model.meshes.size()) renderer.paint.resize(model.meshes.size());
    for (std::size_t i = 0; i < model.meshes.size(); ++i)
        if (renderer.paint[i].size() != model.meshes[i].colours.size())
            renderer.paint[i].resize(model.meshes[i].colours.size());
}

void UploadPaint(Component_ModelRenderer& renderer, const Model& model) {
    SizePaintToModel(renderer, model);
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const Mesh& mesh = model.meshes[i];
        const std::vector<Vector3>& list = renderer.paint[i];
        if (mesh.vbo == 0 || list.empty()) continue;
        // Capped at the mesh's colour bytes, so the write cannot run past them into whatever else
        // the buffer holds.
        const std::size_t bytes = std::min(list.size() * sizeof(Vector3), mesh.colourBytes);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mesh.colourOffset), static_cast<GLsizeiptr>(bytes),
                        list.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderManager::PaintArea(const Vector3& centre, const Vector3& colour, float range) {
    CountRenderers();
    const float reach = 2.0f * range;
    for (std::uint64_t i = 0; i < rendererCount_; ++i) {
        Component_ModelRenderer& renderer = Renderer(i);
        if (!IsActive(renderer.owner) || renderer.material == nullptr) continue;
        const Vector3 offset = centre - WorldPosition(renderer.transform);
        const float d2 = Dot(offset, offset);
        const Model* model = renderer.model.GetAsset();
        // Distance is measured to the renderer's position, not to its vertices, so a model with a
        // radius above 10 is kept at any distance: its vertices may be near while its origin is
        // far.
        if (model == nullptr || !(model->radius > 10.0f || d2 < reach * reach)) continue;
        SizePaintToModel(renderer, *model);
        const Matrix4 world = WorldMatrix(renderer.transform);
        for (std::size_t j = 0; j < model->meshes.size(); ++j) {
            const std::vector<Vector3>& positions = model->meshes[j].positions;
            std::vector<Vector3>& paint = renderer.paint[j];
            const std::size_t count = std::min(positions.size(), paint.size());
            for (std::size_t k = 0; k < count; ++k) {
                const Vector3 d = centre - TransformPoint(world, positions[k]);
                const float w = PaintWeight(std::sqrt(Dot(d, d)), range);
                Vector3& value = paint[k];
                // This tests the red value from before this call's paint. It runs for each vertex
                // of a renderer that passed the tests above, even where the weight is 0, so green
                // rises by 0.002 per call wherever red is already above 0.15.
                const float y = value.x > 0.15f ? value.y + 0.002f : value.y;
                value = {value.x + w * colour.x, y + w * colour.y, value.z + w * colour.z};
            }
        }
    }
}
