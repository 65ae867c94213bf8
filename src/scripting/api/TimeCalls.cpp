// The natives of the C# class Time: the frame clock.
#include "core/Clock.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"

namespace {

float Internal_TimeGetDeltaTime() { return DeltaTime; }
float Internal_TimeGetUnscaledDeltaTime() { return UnscaledDeltaTime; }
// Takes effect at the next clock update; a non-finite scale is ignored.
void Internal_TimeSetTimeScale(float scale) { SetTimeScale(scale); }

} // namespace

void RegisterTimeCalls() {
    WithScriptClass("Time", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_TimeGetDeltaTime);
        ENGINE_NATIVE(c, Internal_TimeGetUnscaledDeltaTime);
        ENGINE_NATIVE(c, Internal_TimeSetTimeScale);
    });
}
