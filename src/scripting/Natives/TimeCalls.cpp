// The natives of the C# class Time. The frame clock belongs to the engine core; until the core
// provides it here, the frame times read 0 and a time scale is accepted and ignored.
#include "scripting/NativeCall.h"
#include "scripting/NativeRegistration.h"

namespace {

float Internal_TimeGetDeltaTime() { return 0.0f; }
float Internal_TimeGetUnscaledDeltaTime() { return 0.0f; }
void Internal_TimeSetTimeScale(float) {}

} // namespace

void RegisterTimeCalls() {
    WithScriptClass("Time", [](const Kestrune::MonoClass& c) {
        RegisterNative<Internal_TimeGetDeltaTime>(c, "Internal_TimeGetDeltaTime");
        RegisterNative<Internal_TimeGetUnscaledDeltaTime>(c, "Internal_TimeGetUnscaledDeltaTime");
        RegisterNative<Internal_TimeSetTimeScale>(c, "Internal_TimeSetTimeScale");
    });
}
