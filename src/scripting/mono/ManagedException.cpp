/*
 * Turns a managed exception into text and logs it as a warning, reading Message and StackTrace
 * through their C# getters.
 */
#include "scripting/mono/ManagedException.h"

#include <mono/metadata/class.h>

#include "core/Log.h"
#include "scripting/mono/ScriptString.h"

namespace {

// The string value of a property of the exception; "" when it is missing, null or throws.
std::string ReadStringProperty(MonoObject* object, const char* name) {
    MonoClass* type = mono_object_get_class(object);
    // The lookup starts at the exception's runtime class, so an overriding Message is found there;
    // mono_runtime_invoke itself does no virtual dispatch.
    MonoProperty* property = mono_class_get_property_from_name(type, name);
    if (!property) return EmptyScriptString;
    MonoMethod* getter = mono_property_get_get_method(property);
    if (!getter) return EmptyScriptString;
    MonoObject* nested = nullptr;
    // Invoked directly rather than through InvokeManaged, which would report a throwing getter and
    // so come back here.
    MonoObject* value = mono_runtime_invoke(getter, object, nullptr, &nested);
    if (nested || !value) return EmptyScriptString;
    return FromMonoString(reinterpret_cast<MonoString*>(value));
}

} // namespace

std::string DescribeManagedException(MonoObject* exception) {
    if (!exception) return EmptyScriptString;
    return "Managed exception: " + ReadStringProperty(exception, "Message") + "\n" +
           ReadStringProperty(exception, "StackTrace");
}

void ReportManagedException(MonoObject* exception) {
    if (!exception) return;
    Debug::Warn(DescribeManagedException(exception));
}
