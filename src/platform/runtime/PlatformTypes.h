#pragma once

namespace hw {

class TypeRegistry;
class AssetDatabase;

// Registers every engine-layer component type (UI, rendering, audio; physics registers
// itself), the records they use, the asset records scripts read (Texture, Sprite, Material,
// Mesh, AudioClip, RenderSettings), and the asset kinds of assets.json: "textures",
// "sprites", "materials", "meshes" and "sounds", read in that order so a material can name
// a texture. Call once per engine.
void RegisterPlatformTypes(TypeRegistry& types, AssetDatabase& assets);

}  // namespace hw
