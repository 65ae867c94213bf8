// The natives of the C# class Map.
#include "scripting/NativeRegistration.h"

void RegisterMapCalls() {}
