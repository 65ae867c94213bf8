/*
 * Wraps Mono's class metadata so that the engine can find and call C# methods by name. Init fills
 * the method map and then, through ReadFields, the field map; Invoke looks a method up with
 * FindMethod and hands its handle to InvokeManaged. ReadFields walks the class handle that Init
 * sets, so it needs a resolved class. After Invalidate the lookups miss and calls end before they
 * reach Mono.
 */
#include "scripting/mono/MonoClass.h"

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/attrdefs.h>
#include <mono/utils/mono-publib.h>

#include "scripting/mono/ManagedException.h"
#include "scripting/mono/ScriptFieldKind.h"

namespace {

// Bytes of an integer field's value; 4 for the other kinds, which are read by their own rules.
std::uint32_t IntegerSize(MonoType* type) {
    // ScriptFieldKind::Int covers several widths, so the size must come from the type: Int16 gives
    // 2, Int64 gives 8, and Int32 or UInt32 falls to the default 4.
    switch (mono_type_get_type(type)) {
    case MONO_TYPE_I2:
    case MONO_TYPE_U2:
        return 2;
    case MONO_TYPE_I8:
    case MONO_TYPE_U8:
        return 8;
    default:
        return 4;
    }
}

} // namespace

namespace Kestrune {

void MonoMethod::Init(::MonoMethod* method) {
    handle = method;
    name = mono_method_get_name(method);
    MonoMethodSignature* signature = mono_method_signature(method);
    returnClass = mono_class_from_mono_type(mono_signature_get_return_type(signature));
    parameterCount = mono_signature_get_param_count(signature);
    char* text = mono_signature_get_desc(signature, false);
    // The text is copied before mono_free releases Mono's buffer; the null test is needed because
    // a std::string cannot be built from null.
    description = text ? text : "";
    mono_free(text);
}

bool MonoClassField::IsInstanceField() const {
    // With STATIC 0x10 and LITERAL 0x40, a public static field (0x16) leaves 0x10 and fails, while
    // a public instance field (0x06) leaves 0 and passes.
    return (flags & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_LITERAL)) == 0;
}

std::string MonoClass::Init(MonoImage* image, std::uint32_t token) {
    handle = mono_class_get(image, token);
    if (!handle) return "";
    name = mono_class_get_name(handle);
    valid = true;
    void* iterator = nullptr;
    while (::MonoMethod* method = mono_class_get_methods(handle, &iterator)) {
        auto wrapper = std::make_shared<MonoMethod>();
        wrapper->Init(method);
        // emplace keeps the entry already there: if Hit() is listed before Hit(int), looking up
        // Hit with one parameter gives null.
        methods.emplace(wrapper->name, std::move(wrapper));
    }
    ReadFields();
    return name;
}

void MonoClass::ReadFields() {
    void* iterator = nullptr;
    while (::MonoClassField* field = mono_class_get_fields(handle, &iterator)) {
        auto wrapper = std::make_shared<MonoClassField>();
        wrapper->handle = field;
        wrapper->name = mono_field_get_name(field);
        wrapper->flags = static_cast<std::int32_t>(mono_field_get_flags(field));
        MonoType* type = mono_field_get_type(field);
        wrapper->kind = static_cast<std::int32_t>(FieldKindFromTypeName(mono_class_get_name(mono_class_from_mono_type(type))));
        wrapper->valueSize = IntegerSize(type);
        fields.emplace(wrapper->name, std::move(wrapper));
    }
}

const MonoMethod* MonoClass::FindMethod(const std::string& method, std::uint32_t count) const {
    const auto found = methods.find(method);
    if (found == methods.end() || found->second->parameterCount != count) return nullptr;
    return found->second.get();
}

MonoObject* MonoClass::Invoke(const std::string& method, MonoObject* target, void** args, std::uint32_t count) const {
    const MonoMethod* found = FindMethod(method, count);
    if (!found) return nullptr;
    return InvokeManaged(found->handle, target, args);
}

void MonoClass::Invalidate() {
    methods.clear();
    valid = false;
}

} // namespace Kestrune

std::string MakeScopePrefix(const Kestrune::MonoClass& scriptClass) { return scriptClass.name + "::"; }

MonoObject* InvokeManaged(::MonoMethod* method, void* target, void** args) {
    // mono_runtime_invoke stores a thrown exception here instead of letting it unwind; callers
    // cannot tell the null that follows from a void method or a null result.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, target, args, &exception);
    if (exception) {
        ReportManagedException(exception);
        return nullptr;
    }
    return result;
}
