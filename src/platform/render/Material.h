#pragma once
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace hw {

// A surface look shared by every renderer that uses it: changing the main texture of a
// shared road material retextures every road that uses it.
class Material : public Asset {
public:
    std::string shader = "lit";   // lit, unlit, sky, terrain, transparent
    Color color{1, 1, 1, 1};
    Texture* mainTexture = nullptr;
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};

    // A material reads as its texture's name in scripts (the sky and road checks).
    std::string DisplayName() const override { return mainTexture ? mainTexture->name : name; }
};

}  // namespace hw
