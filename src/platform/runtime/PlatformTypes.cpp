
/*
 * Registers the engine layer's reflected types and tells the asset database how to read each kind
 * of asset. A reader first fills the asset through its reflected record, then checks what the
 * record alone does not express, such as file locations, number ranges and fields that exclude
 * each other. The readers find a record by its C++ type, so a type has to be reflected before any
 * asset of its kind is read.
 */
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"
#include "platform/runtime/PlatformTypes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace hw {

namespace {

// A file an asset names: inside the asset folder (under `folder`), never beside it.
void CheckAssetFile(const std::string& file, const char* folder, LoadContext& ctx) {
    // Naming no file is valid: a texture, for instance, can come from its pattern instead.
    if (file.empty()) return;
    std::string why;
    // An empty result means the path was refused, with the reason left in `why`. The resolved path
    // is used only for this test and is not kept.
    if (ctx.assets.ResolvePath(file, why, folder).empty()) {
        LoadContext::KeyScope k(ctx, "file");
        ctx.Fail("the file '" + file + "' is " + why);
    }
}

// Assets are read through their reflected records, so an unknown key, a value of the wrong
// kind or a name of a missing asset fails with the section, the asset and the key.
template <class A>
void ReadRecord(A& asset, const nlohmann::json& j, LoadContext& ctx) {
    LoadRecord(std::type_index(typeid(A)), &asset, j, ctx);
}

void ReadTexture(Texture& t, const nlohmann::json& j, LoadContext& ctx) {
    ReadRecord(t, j, ctx);
    CheckAssetFile(t.file, "textures", ctx);
    // Both sides are checked after the read, so defaults and given values pass through the same
    // test: 1 and 8192 are accepted, 0 and 8193 fail under their own key.
    for (auto [key, v] : {std::pair{"width", t.width}, std::pair{"height", t.height}}) {
        if (v >= 1 && v <= Texture::MaxSize) continue;
        LoadContext::KeyScope k(ctx, key);
        ctx.Fail("a texture is 1 to " + std::to_string(Texture::MaxSize) + " pixels a side");
    }
}

void ReadMaterial(Material& m, const nlohmann::json& j, LoadContext& ctx) {
    ReadRecord(m, j, ctx);
    // The shader is a plain string in the record, so a misspelt name is caught here, while the
    // asset is being read.
    if (!Material::IsKnownShader(m.shader)) {
        LoadContext::KeyScope k(ctx, "shader");
        ctx.Fail("unknown shader '" + m.shader + "' (lit, unlit, sky, terrain or transparent)");
    }
}

void ReadMesh(Mesh& m, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object with the fields of Mesh");
    // "primitive" is given as a name and turned into an enum value by hand. It is then erased from
    // this copy, so the record read sees only the remaining fields and `j` stays untouched.
    nlohmann::json rest = j;
    if (auto it = j.find("primitive"); it != j.end()) {
        LoadContext::KeyScope k(ctx, "primitive");
        if (!it->is_string()) ctx.Fail("expected cube, sphere, cylinder, plane, quad or custom");
        auto kind = Mesh::KindFromName(it->get<std::string>());
        if (!kind)
            ctx.Fail("unknown primitive '" + it->get<std::string>() +
                     "' (cube, sphere, cylinder, plane, quad or custom)");
        m.primitive = *kind;
        rest.erase("primitive");
    }
    ReadRecord(m, rest, ctx);
    if (m.primitive != PrimitiveKind::Custom) {
        // This has to run before Generate, which fills in the geometry: until then anything in
        // these arrays came from the data. A cube that also lists vertices fails here.
        if (!m.vertices.empty() || !m.indices.empty() || !m.normals.empty() || !m.uv.empty())
            ctx.Fail("a primitive mesh makes its own geometry: give either \"primitive\" or vertices and indices");
        m.Generate();
        return;
    }
    // Normals and uv may be left out as far as this check goes; Validate then judges the geometry
    // as a whole.
    if (m.vertices.empty() || m.indices.empty()) ctx.Fail("a custom mesh needs vertices and indices");
    if (std::string err = m.Validate(); !err.empty()) ctx.Fail(err);
}

void ReadSound(AudioClip& c, const nlohmann::json& j, LoadContext& ctx) {
    ReadRecord(c, j, ctx);
    CheckAssetFile(c.file, "sounds", ctx);
    // Zero and negative lengths both fail.
    if (!(c.length > 0)) {
        LoadContext::KeyScope k(ctx, "length");
        ctx.Fail("a sound lasts more than 0 seconds");
    }
}

void ReflectAudioClip(TypeRegistry& types) {
    // The name is registered through a getter alone, while the other entries are bound straight to
    // their members.
    types.Record<AudioClip>("AudioClip")
        .Property<std::string>("name", [](const AudioClip& c) { return c.name; })
        .Field("length", &AudioClip::length)
        .Field("file", &AudioClip::file)
        .Field("music", &AudioClip::music);
}

}  // namespace

void RegisterPlatformTypes(TypeRegistry& types, AssetDatabase& assets) {
    // Asset records first: component fields and scripts read assets through them.
    Texture::Reflect(types);
    Sprite::Reflect(types);
    Material::Reflect(types);
    Mesh::Reflect(types);
    ReflectAudioClip(types);
    RenderSettings::Reflect(types);

    AudioSource::Reflect(types);

    Canvas::Reflect(types);
    Panel::Reflect(types);
    Image::Reflect(types);
    Text::Reflect(types);
    Button::Reflect(types);
    Slider::Reflect(types);
    Toggle::Reflect(types);
    Animator::Reflect(types);

    MeshRenderer::Reflect(types);
    Camera::Reflect(types);
    Light::Reflect(types);
    Terrain::Reflect(types);
    ParticleSystem::Reflect(types);
    SceneRenderSettings::Reflect(types);

    // A sprite holds a pointer to its texture, so textures have to come before sprites as well as
    // before materials.
    assets.RegisterKind<Texture>("textures", ReadTexture);
    // Sprites have no checks beyond their record, so the generic reader serves directly.
    assets.RegisterKind<Sprite>("sprites", ReadRecord<Sprite>);
    assets.RegisterKind<Material>("materials", ReadMaterial);
    assets.RegisterKind<Mesh>("meshes", ReadMesh);
    assets.RegisterKind<AudioClip>("sounds", ReadSound);
}

}  // namespace hw
