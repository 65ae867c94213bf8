// The natives of the C# class Dialogue.
#include "scripting/NativeRegistration.h"

void RegisterDialogueCalls() {}
