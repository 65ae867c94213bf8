// The native of the C# class PostProcess.
#include "ecs/ECS.h"
#include "render/RenderManager.h"
#include "render/Uploadable.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"

namespace {

// A value that cannot be uploaded (NaN, infinite, subnormal) is refused: the glare stays as it was.
void Internal_PostProcess_SetLensGlare(float value) {
    RenderManager* renderer = GetSystem<RenderManager>();
    if (IsUploadable(value) && renderer) renderer->post.lensGlare = value;
}

} // namespace

void RegisterPostProcessCalls() {
    WithScriptClass("PostProcess", [](const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_PostProcess_SetLensGlare); });
}
