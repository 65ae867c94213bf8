#pragma once
// The asset types of the two asset roots with their IO handlers, in the order in which their
// extensions are tried. A type whose module is not in the engine yet stands as a placeholder here;
// its module replaces the two lines of its type.
#include "assets/AssetManager.h"
#include "assets/AssetStore.h"
#include "assets/ModelIOHandler.h"
#include "assets/PlaceholderAsset.h"
#include "assets/TextureIOHandler.h"
#include "scene/PrefabIOHandler.h"
#include "scripting/MonoSource.h"

namespace AssetTypes {

using Texture = ::Texture;
using TextureHandler = ::TextureIOHandler;
using Shader = PlaceholderAsset<struct ShaderKind>;
using ShaderHandler = PlaceholderIOHandler<struct ShaderKind>;
using Material = PlaceholderAsset<struct MaterialKind>;
using MaterialHandler = PlaceholderIOHandler<struct MaterialKind>;
using AnimationSet = PlaceholderAsset<struct AnimationSetKind>;
using AnimationSetHandler = PlaceholderIOHandler<struct AnimationSetKind>;
using AnimationDiagram = PlaceholderAsset<struct AnimationDiagramKind>;
using AnimationDiagramHandler = PlaceholderIOHandler<struct AnimationDiagramKind>;
using QuorvelDiagram = PlaceholderAsset<struct QuorvelDiagramKind>;
using QuorvelDiagramHandler = PlaceholderIOHandler<struct QuorvelDiagramKind>;
using AudioClip = PlaceholderAsset<struct AudioClipKind>;
using AudioClipHandler = PlaceholderIOHandler<struct AudioClipKind>;
using AudioBank = PlaceholderAsset<struct AudioBankKind>;
using AudioBankHandler = PlaceholderIOHandler<struct AudioBankKind>;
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
