// The natives of the C# class Dialogue, over the scene's dialogue table.
#include <cstdlib>

#include <mono/metadata/object.h>

#include "scene/Dialogues.h"

#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// A random line among all lines of all dialogues; "" when there is none.
MonoString* Internal_Dialogue_GetRandomDialogue() { return ToMonoString(GetRandomDialogue()); }

// A random line of the first dialogue of that name; "Not found" for no such dialogue or no lines.
MonoString* Internal_Dialogue_GetRandomDialogueFromSameLabel(MonoString* label) {
    const Dialogue* dialogue = FindDialogue(FromMonoString(label));
    if (!dialogue || dialogue->names.empty()) return ToMonoString("Not found");
    return ToMonoString(dialogue->names[static_cast<std::size_t>(std::rand()) % dialogue->names.size()]);
}

} // namespace

void RegisterDialogueCalls() {
    WithScriptClass("Dialogue", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_Dialogue_GetRandomDialogue);
        ENGINE_NATIVE(c, Internal_Dialogue_GetRandomDialogueFromSameLabel);
    });
}
