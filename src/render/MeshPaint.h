#pragma once
// Mesh paint: one colour value per vertex of each mesh of a renderer, added to by scripts and
// written into the mesh's vertex-colour attribute (attribute 6) before the renderer is drawn, in
// place of the colours the mesh was loaded with.
#include "core/Vector.h"

class Component_ModelRenderer;
class Model;

// Adds the colour to every paint value of the renderer; components below 0 become 0 after each
// call. A renderer without a model is left unchanged.
void PaintEntity(Component_ModelRenderer& renderer, const Vector3& colour);

// The paint weight of a vertex at `distance` from the centre of a paint call with `range`:
// 1 - 2 distance / range, clamped to [0, 1] (full at the centre, 0 from range / 2 on).
float PaintWeight(float distance, float range);

// Sizes the renderer's paint lists to the model (one list per mesh, one value per vertex; new
// values 0, existing ones kept, longer lists cut).
void SizePaintToModel(Component_ModelRenderer& renderer, const Model& model);

// Writes the renderer's paint lists into the model's vertex buffers at the vertex-colour offset,
// each list sized to its mesh first. Once per draw of the renderer (the meshes are shared by every
// renderer of the model, so each draw writes its own paint).
void UploadPaint(Component_ModelRenderer& renderer, const Model& model);
