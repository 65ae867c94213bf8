// The native of the C# class PostProcess.
#include "render/PostProcessing.h"
#include "render/Uploadable.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"

namespace {

// A value that cannot be uploaded (NaN, infinite, subnormal) is refused: the glare stays as it was.
void Internal_PostProcess_SetLensGlare(float value) {
    if (IsUploadable(value)) LensGlare = value;
}

} // namespace

void RegisterPostProcessCalls() {
    WithScriptClass("PostProcess", [](const Kestrune::MonoClass& c) { ENGINE_NATIVE(c, Internal_PostProcess_SetLensGlare); });
}
