// The natives of the C# class Input.
#include "scripting/NativeRegistration.h"

void RegisterInputCalls() {}
