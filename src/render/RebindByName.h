#pragma once
// Re-pointing an asset handle to the asset a name lookup finds.
#include <functional>
#include <string>

#include "assets/AssetPointer.h"

// Re-points a handle to the id found for name, when it differs from the one it holds; an empty
// lookup finds id 0.
template <class T>
void RebindByName(Corvath::AssetPointer<T>& handle, const std::function<Corvath::AssetUUID(const std::string&)>& find,
                  const std::string& name) {
    const Corvath::AssetUUID id = find ? find(name) : 0;
    if (id != handle.GetUUID()) handle = id;
}
