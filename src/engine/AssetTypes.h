#pragma once
// The asset types of the two asset roots with their IO handlers, in the order in which their
// extensions are tried. This header only names them (a handle needs no complete type);
// assets/AssetRoots.h brings their definitions. A type whose module is not in the engine yet stands
// as a placeholder here; its module replaces the two lines of its type.
#include "assets/AssetManager.h"
#include "assets/AssetStore.h"
#include "assets/PlaceholderAsset.h"

class Texture;
class TextureIOHandler;
class Shader;
class ShaderIOHandler;
class Material;
class MaterialIOHandler;
struct AudioClip;
class AudioIOHandler;
struct AudioBank;
class AudioBankIOHandler;
class Model;
class ModelIOHandler;
struct MonoSource;
class MonoSourceIOHandler;
struct Prefab;
class PrefabIOHandler;
struct AnimationSet;
class AnimationSetIOHandler;
struct AnimationState;
struct AnimationTransition;
class AnimationDiagramIOHandler;
struct QuorvelState;
struct QuorvelTransition;
class QuorvelDiagramIOHandler;
namespace Nerith {
template <class State, class Transition>
class Diagram;
}

namespace AssetTypes {

using Texture = ::Texture;
using TextureHandler = ::TextureIOHandler;
using Shader = ::Shader;
using ShaderHandler = ::ShaderIOHandler;
using Material = ::Material;
using MaterialHandler = ::MaterialIOHandler;
using AnimationSet = ::AnimationSet;
using AnimationSetHandler = ::AnimationSetIOHandler;
using AnimationDiagram = Nerith::Diagram<AnimationState, AnimationTransition>;
using AnimationDiagramHandler = ::AnimationDiagramIOHandler;
using QuorvelDiagram = Nerith::Diagram<QuorvelState, QuorvelTransition>;
using QuorvelDiagramHandler = ::QuorvelDiagramIOHandler;
using AudioClip = ::AudioClip;
using AudioClipHandler = ::AudioIOHandler;
using AudioBank = ::AudioBank;
using AudioBankHandler = ::AudioBankIOHandler;
using Prefab = ::Prefab;
using PrefabHandler = ::PrefabIOHandler;
using Model = ::Model;
using ModelHandler = ::ModelIOHandler;
using MonoSource = ::MonoSource;
using MonoSourceHandler = ::MonoSourceIOHandler;

} // namespace AssetTypes

// "Game Assets": all eleven types.
using GameAssetManagerType = AssetManager<
    AssetStore<AssetTypes::Texture, AssetTypes::TextureHandler>,
    AssetStore<AssetTypes::Shader, AssetTypes::ShaderHandler>,
    AssetStore<AssetTypes::Material, AssetTypes::MaterialHandler>,
    AssetStore<AssetTypes::AnimationSet, AssetTypes::AnimationSetHandler>,
    AssetStore<AssetTypes::AnimationDiagram, AssetTypes::AnimationDiagramHandler>,
    AssetStore<AssetTypes::QuorvelDiagram, AssetTypes::QuorvelDiagramHandler>,
    AssetStore<AssetTypes::AudioClip, AssetTypes::AudioClipHandler>,
    AssetStore<AssetTypes::AudioBank, AssetTypes::AudioBankHandler>,
    AssetStore<AssetTypes::Prefab, AssetTypes::PrefabHandler>,
    AssetStore<AssetTypes::Model, AssetTypes::ModelHandler>,
    AssetStore<AssetTypes::MonoSource, AssetTypes::MonoSourceHandler>>;

// "Engine Assets": textures and shaders.
using EngineAssetManagerType = AssetManager<AssetStore<AssetTypes::Texture, AssetTypes::TextureHandler>,
                                            AssetStore<AssetTypes::Shader, AssetTypes::ShaderHandler>>;
