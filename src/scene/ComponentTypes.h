#pragma once
// The engine's component types, listed once (the list says how many), in registration order
// (Component_Transform is type 0, the others follow). The engine's registration, the prefab
// reader's factory table and the copy rules of prefab instantiation all derive from this list; each
// type names its owning system (ComponentOf), which prepares a copied component unless the type
// says otherwise.
#include "core/Limits.h"
#include "core/TypeList.h"
#include "ecs/Component_Transform.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"

using ComponentTypes =
    TypeList<Component_Transform, Component_Animator, Component_Camera, Component_Light, Component_Material,
             Component_ModelRenderer, Component_Mono, Component_Rigidbody, Component_AABBCollider,
             Component_CircleCollider, Component_Emitter, Component_UI, Component_Quorvel, Component_AudioListener,
             Component_AudioSource, Component_ReflectionProbe>;
static_assert(ComponentTypes::Size <= Limits::MaxComponentTypes, "each component type has its signature bit");

// The other name an emitter is read under; the emitter keeps that name.
inline constexpr const char* InstantEmitterName = "Component_Instant_Emitter";

// visit(TypeTag<T>(), name) for every name a component is read under: each type's TypeNameValue in
// list order, then InstantEmitterName for Component_Emitter.
template <class Visit>
void ForEachComponentName(Visit&& visit) {
    ComponentTypes::ForEach([&](auto tag) { visit(tag, decltype(tag)::Type::TypeNameValue); });
    visit(TypeTag<Component_Emitter>(), InstantEmitterName);
}
