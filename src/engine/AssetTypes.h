#pragma once
// The asset types of the two asset roots with their IO handlers, in the order in which their
// extensions are tried. The roots are composed here, above every module that brings a type.
#include "assets/AssetManager.h"
#include "assets/AssetStore.h"
#include "assets/ModelIOHandler.h"
#include "assets/TextureIOHandler.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/AudioBankIOHandler.h"
#include "gameplay/AudioIOHandler.h"
#include "gameplay/QuorvelDiagram.h"
#include "render/Material.h"
#include "render/ShaderIOHandler.h"
#include "render/guard/GameShaders.h"
#include "scene/PrefabIOHandler.h"
#include "scripting/MonoSource.h"

namespace AssetTypes {

using Texture = ::Texture;
using TextureHandler = ::TextureIOHandler;
using Shader = ::Shader;
using ShaderHandler = ::ShaderIOHandler;
using GameShaderHandler = ::GameShaderIOHandler;  // compiled first by the shader guard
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

// "Game Assets": every type above.
using GameAssetManagerType = AssetManager<
    AssetStore<AssetTypes::Texture, AssetTypes::TextureHandler>,
    AssetStore<AssetTypes::Shader, AssetTypes::GameShaderHandler>,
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
