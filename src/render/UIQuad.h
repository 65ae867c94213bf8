#pragma once
// Screen-space drawing shared by UI quads and text: the pixel space of the game camera's viewport,
// and the one dynamic vertex buffer (six vertices of x, y, u, v) through which every quad and glyph
// is streamed, one draw each. Main thread.
#include <GL/glew.h>

#include "assets/AssetPointer.h"
#include "assets/Model.h"
#include "core/Matrix4.h"
#include "core/Vector.h"

class Material;

// Makes the shared quad buffer (UIResources): the vertex array and its GL_DYNAMIC_DRAW buffer of
// six vertices of four floats (attribute 0).
void CreateUIQuadBuffer();
void ReleaseUIQuadBuffer();

// The game camera's viewport in pixels: W = (viewportMax.x - viewportMin.x) x viewportWidth, H likewise.
// False (and nothing is drawn by the callers) while there is no game camera.
bool UIViewportSize(float& width, float& height);

// Orthographic projection over x 0..W, y 0..H, z -1..1.
Matrix4 UIProjection(float width, float height);

// Writes the six vertices into the shared buffer and draws them with the texture bound on the
// active unit (0: none).
void DrawUIVertices(const float (&vertices)[24], GLuint texture);

// Texture kinds of DrawUIQuad: the texture bound for the unit quad (when it was found).
enum UITextureKind : int {
    UITextureGame = 0,        // UIResources.gameTexture; nothing for a colour-only quad
    UITextureTitleCard = 3,   // UIResources.titleCard
    UITextureHud = 5,         // UIResources.hudTexture
    UITextureSchoolLogo = 6,  // UIResources.schoolLogo
    UITextureFmod = 7,        // UIResources.fmodLogo
};

// One UI rectangle: width x height pixels centred at the anchor (fractions of the game camera's
// viewport) plus the offset, at depth z (clipped outside -1..1), turned by rotation degrees. It is
// a plain colour (colourOnly, shader_ui_color), a texture of the kind tinted by the colour (no
// material, shader_ui), or the model (UIResources.planeModel when null or empty) drawn with the material's
// shader. The texture rectangle (uMin, vMin)-(uMax, vMax) has v = vMin at the top edge; `cutoff`
// goes to the shader (effect_x without a material, cutoff with one).
struct UIQuadDesc {
    const Corvath::AssetPointer<Model>* model = nullptr;
    Material* material = nullptr;
    float anchorX = 0.5f, anchorY = 0.5f;
    float z = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool colourOnly = false;
    int textureKind = UITextureGame;
    float rotation = 0.0f;
    float cutoff = 0.0f;
};

// Draws the rectangle. Leaves blending enabled with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
void DrawUIQuad(const UIQuadDesc& quad);
