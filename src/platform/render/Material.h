#pragma once
#include <string>
#include <string_view>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace hw {

class TypeRegistry;

// A surface look shared by every renderer that uses it: changing the main texture of a
// shared road material retextures every road that uses it.
class Material : public Asset {
public:
    std::string shader = "lit";  // lit, unlit, sky, terrain, transparent, water (rippled, mirrors the sky)
    Color color{1, 1, 1, 1};
    Texture* mainTexture = nullptr;
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};

    // A material reads as its texture's name in scripts (the sky and road checks).
    std::string DisplayName() const override { return mainTexture ? mainTexture->name : name; }

    // Texture offset by shader property name; "_MainTex" is the main texture, the only one
    // these shaders have. False for any other name.
    bool SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    bool SetTextureScale(std::string_view property, Vec2 scale);

    // What stands in for a material that scene data names but the assets lack: the checker
    // texture, unlit, so it shows loud in any light. Shared: code that retints a missing
    // material retints every use of the stand-in.
    static Material* Placeholder();
    // Whether the renderer knows a shader of this name.
    static bool IsKnownShader(std::string_view shader);
    // Registers the Material record (fields as read from the "materials" section).
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
