#pragma once
// Wrappers of a script class, its methods and its fields, found by simple name. Every call from the
// engine into C# goes through Kestrune::MonoClass::Invoke or InvokeStatic.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

namespace Kestrune {

class MonoMethod {
public:
    // Reads the method's name, return class, parameter count and parameter text ("uint,Vector3&").
    void Init(::MonoMethod* method);

    ::MonoMethod* handle = nullptr;
    std::string name;
    std::string description;
    ::MonoClass* returnClass = nullptr;
    std::uint32_t parameterCount = 0;
};

class MonoClassField {
public:
    bool IsPublic() const { return (flags & 7) == 6; }
    // Static and constant fields have no storage in an object.
    bool IsInstanceField() const;

    ::MonoClassField* handle = nullptr;
    std::string name;
    std::int32_t flags = 0;
    std::int32_t kind = 0;        // a ScriptFieldKind code
    std::uint32_t valueSize = 0;  // bytes of the field's value in the object (integers: 2, 4 or 8)
};

class MonoClass {
public:
    // Resolves the class of a TypeDef token: reads its name, its methods (the first of each name is
    // kept) and its own fields. Returns the name, "" when the token does not resolve (the class stays
    // invalid).
    std::string Init(MonoImage* image, std::uint32_t token);
    void ReadFields();

    // The method of that name when it exists and takes exactly `count` parameters, else null.
    const MonoMethod* FindMethod(const std::string& method, std::uint32_t count) const;

    // Calls the method on the target (null for a static method) with `args` (element i is the address
    // of argument i). A missing method or another parameter count calls nothing and gives null; a
    // managed exception is reported and gives null.
    MonoObject* Invoke(const std::string& method, MonoObject* target, void** args, std::uint32_t count) const;
    // A static method without parameters.
    MonoObject* InvokeStatic(const std::string& method) const { return Invoke(method, nullptr, nullptr, 0); }

    // Forgets the methods; wrappers still held elsewhere answer no call from then on.
    void Invalidate();

    std::string name;
    ::MonoClass* handle = nullptr;
    std::unordered_map<std::string, std::shared_ptr<MonoMethod>> methods;
    // Own fields by name, inherited ones under "<base class>::<field>".
    std::map<std::string, std::shared_ptr<MonoClassField>> fields;
    bool valid = false;
};

} // namespace Kestrune

// The class's name followed by "::": the prefix of inherited field keys and of internal-call names.
std::string MakeScopePrefix(const Kestrune::MonoClass& scriptClass);

// Calls a resolved method and reports a managed exception; the one place the engine enters C#.
MonoObject* InvokeManaged(::MonoMethod* method, void* target, void** args);
