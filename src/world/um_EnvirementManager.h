#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/FaultLog.h"

namespace hw {

class Material;
class Texture;
class TypeRegistry;

// The two looks of the scenery.
enum class um_EName { Snow = 0, Forest = 1 };

// Dresses the road, its verges and the scenery in the snow or the forest look, re-applied
// every frame so a change of `EnvirementName` shows in the next frame.
class um_EnvirementManager : public Component {
public:
    um_EName EnvirementName = um_EName::Snow;
    Material* SnowSkyBox = nullptr;
    Material* ForestSkyBox = nullptr;
    Material* RoadSides = nullptr;  // shared material of the road verges
    Material* Road = nullptr;       // shared material of the road surface
    Texture* SnowTexture = nullptr;
    Texture* SnowRoadTexture = nullptr;
    Texture* ForestRoadTexture = nullptr;
    Texture* ForestSideTexture = nullptr;
    Ref<SceneObject> SnowEnvirementEelemets;
    Ref<SceneObject> SnowFall;
    Ref<SceneObject> ForestEnvirementElements;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void SnowEnvirement();      // the snow look, with snowfall
    void ForestEnvirement();    // the forest look
    void hideSnowEniverment();  // snowfall and snow scenery hidden

    static void Reflect(TypeRegistry& types);

private:
    // Dresses the road and its verges in one look (the field names are for messages).
    void DressRoad(Texture* roadTexture, const char* roadField, Texture* sideTexture, const char* sideField,
                   float tint);
    // The sky follows the look when the look changes, so the per-level sky of the level set-up
    // is not overwritten every frame.
    void SkyFor(um_EName look);
    um_EName skyLook = um_EName::Snow;
    FaultLog faults;
};

}  // namespace hw
