#include "platform/render/Material.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
constexpr std::string_view MainTextureProperty = "_MainTex";
}  // namespace

bool Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (property != MainTextureProperty) return false;
    mainTextureOffset = offset;
    return true;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    // An unknown name gives a default Vec2, which a caller cannot tell apart from a main texture
    // that was never offset.
    return property == MainTextureProperty ? mainTextureOffset : Vec2{};
}

bool Material::SetTextureScale(std::string_view property, Vec2 scale) {
    if (property != MainTextureProperty) return false;
    mainTextureScale = scale;
    return true;
}

Material* Material::Placeholder() {
    // Built on the first call and kept until the program ends, so the pointer stays valid and
    // callers must not delete it.
    static Material material = [] {
        Material m;
        m.name = "missing";
        m.shader = "unlit";
        m.mainTexture = Texture::Placeholder();
        return m;
    }();
    return &material;
}

bool Material::IsKnownShader(std::string_view s) {
    // Names must match exactly, case included, so "Lit" is not known.
    return s == "lit" || s == "unlit" || s == "sky" || s == "terrain" || s == "transparent" || s == "water";
}

void Material::Reflect(TypeRegistry& types) {
    types.Record<Material>("Material")
        .Property<std::string>("name", [](const Material& m) { return m.name; })
        .Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("mainTextureOffset", &Material::mainTextureOffset)
        .Field("mainTextureScale", &Material::mainTextureScale);
}

}  // namespace hw
