// The natives of the C# class Time.
#include "scripting/NativeRegistration.h"

void RegisterTimeCalls() {}
