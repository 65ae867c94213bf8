// The natives of the C# class Dialogue. The dialogue table belongs to the scene's dialogue code;
// until that code provides it here, the natives answer as for an empty table.
#include <mono/metadata/object.h>

#include "scripting/NativeCall.h"
#include "scripting/NativeRegistration.h"
#include "scripting/ScriptString.h"

namespace {

// A random line among all lines of all dialogues; "" when there is none.
MonoString* Internal_Dialogue_GetRandomDialogue() { return ToMonoString(EmptyScriptString); }

// A random line of the first dialogue of that name; "Not found" for no such dialogue or no lines.
MonoString* Internal_Dialogue_GetRandomDialogueFromSameLabel(MonoString* label) {
    (void)FromMonoString(label);
    return ToMonoString("Not found");
}

} // namespace

void RegisterDialogueCalls() {
    WithScriptClass("Dialogue", [](const Kestrune::MonoClass& c) {
        RegisterNative<Internal_Dialogue_GetRandomDialogue>(c, "Internal_Dialogue_GetRandomDialogue");
        RegisterNative<Internal_Dialogue_GetRandomDialogueFromSameLabel>(c, "Internal_Dialogue_GetRandomDialogueFromSameLabel");
    });
}
