// The natives of the C# class Transform.
#include "scripting/NativeRegistration.h"

void RegisterTransformCalls() {}
