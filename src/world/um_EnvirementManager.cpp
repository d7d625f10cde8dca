/*
 * Switches the road, verges, scenery objects and sky between a snow and a forest look. Update
 * reads `EnvirementName` every frame and runs the matching method, which sets textures and tint
 * through DressRoad and turns its own objects on, while the other look's objects are switched off
 * beside it. The sky goes through SkyFor, which acts only when `skyLook` differs from the wanted
 * look. An unset material, texture or sky is reported through `faults` and the rest of the look is
 * still applied.
 */
#include "world/um_EnvirementManager.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace hw {

namespace {
// Grey levels, written alike to red, green and blue of the road material's colour.
constexpr float SnowRoadTint = 0.55f;
constexpr float ForestRoadTint = 0.4f;
}  // namespace

void um_EnvirementManager::Start() {
    // Snowfall starts hidden; in the snow look the first Update turns it on.
    faults.SetActive(*this, SnowFall, "SnowFall", false);
    // The scene opens on the snow sky whatever the chosen look; the forest look brings its
    // own sky in its first frame.
    if (SnowSkyBox)
        engine().renderSettings.skybox = SnowSkyBox;
    else
        faults.Warn(*this, "SnowSkyBox is not set; the sky stays as it is");
    // Set even without a SnowSkyBox, so SkyFor(Snow) returns at once until a forest sky has been
    // applied.
    skyLook = um_EName::Snow;
}

void um_EnvirementManager::Update() {
    if (EnvirementName == um_EName::Forest) {
        ForestEnvirement();
        // ForestEnvirement leaves the snow objects alone; without this call both sets would show
        // after a switch from snow.
        hideSnowEniverment();
    } else {
        SnowEnvirement();
        faults.SetActive(*this, ForestEnvirementElements, "ForestEnvirementElements", false);
    }
}

void um_EnvirementManager::OnDisable() { engine().log.Info("script was removed"); }

void um_EnvirementManager::DressRoad(Texture* roadTexture, const char* roadField, Texture* sideTexture,
                                     const char* sideField, float tint) {
    if (!Road) {
        faults.Warn(*this, "Road is not set; the road keeps its look");
    } else {
        if (roadTexture)
            Road->mainTexture = roadTexture;
        else
            faults.Warn(*this, std::string(roadField) + " is not set; the road keeps its texture");
        // The tint is applied even when the texture is missing.
        Road->color = {tint, tint, tint, 1};
    }
    // Checked apart from the road, so one unset material does not keep the other from being
    // dressed.
    if (!RoadSides)
        faults.Warn(*this, "RoadSides is not set; the verges keep their look");
    else if (sideTexture)
        RoadSides->mainTexture = sideTexture;
    else
        faults.Warn(*this, std::string(sideField) + " is not set; the verges keep their texture");
}

void um_EnvirementManager::SnowEnvirement() {
    faults.SetActive(*this, SnowFall, "SnowFall", true);
    DressRoad(SnowRoadTexture, "SnowRoadTexture", SnowTexture, "SnowTexture", SnowRoadTint);
    faults.SetActive(*this, SnowEnvirementEelemets, "SnowEnvirementEelemets", true);
    SkyFor(um_EName::Snow);
}

void um_EnvirementManager::ForestEnvirement() {
    DressRoad(ForestRoadTexture, "ForestRoadTexture", ForestSideTexture, "ForestSideTexture", ForestRoadTint);
    faults.SetActive(*this, ForestEnvirementElements, "ForestEnvirementElements", true);
    SkyFor(um_EName::Forest);
}

void um_EnvirementManager::hideSnowEniverment() {
    faults.SetActive(*this, SnowFall, "SnowFall", false);
    faults.SetActive(*this, SnowEnvirementEelemets, "SnowEnvirementEelemets", false);
}

void um_EnvirementManager::SkyFor(um_EName look) {
    // With the forest look chosen from the beginning, the first Update finds Snow here and swaps
    // the sky; the second finds Forest and returns.
    if (skyLook == look) return;
    Material* sky = look == um_EName::Forest ? ForestSkyBox : SnowSkyBox;
    if (!sky) {
        faults.Warn(*this, std::string(look == um_EName::Forest ? "ForestSkyBox" : "SnowSkyBox") +
                               " is not set; the sky stays as it is");
        // `skyLook` keeps its old value, so the next frame tries again and a sky assigned later is
        // still picked up.
        return;
    }
    engine().renderSettings.skybox = sky;
    skyLook = look;
}

void um_EnvirementManager::Reflect(TypeRegistry& types) {
    types.Component<um_EnvirementManager>("um_EnvirementManager")
        .Field("EnvirementName", &um_EnvirementManager::EnvirementName)
        .Field("SnowSkyBox", &um_EnvirementManager::SnowSkyBox)
        .Field("ForestSkyBox", &um_EnvirementManager::ForestSkyBox)
        .Field("RoadSides", &um_EnvirementManager::RoadSides)
        .Field("Road", &um_EnvirementManager::Road)
        .Field("SnowTexture", &um_EnvirementManager::SnowTexture)
        .Field("SnowRoadTexture", &um_EnvirementManager::SnowRoadTexture)
        .Field("ForestRoadTexture", &um_EnvirementManager::ForestRoadTexture)
        .Field("ForestSideTexture", &um_EnvirementManager::ForestSideTexture)
        .Field("SnowEnvirementEelemets", &um_EnvirementManager::SnowEnvirementEelemets)
        .Field("SnowFall", &um_EnvirementManager::SnowFall)
        .Field("ForestEnvirementElements", &um_EnvirementManager::ForestEnvirementElements)
        .Op("SnowEnvirement", &um_EnvirementManager::SnowEnvirement)
        .Op("ForestEnvirement", &um_EnvirementManager::ForestEnvirement)
        .Op("hideSnowEniverment", &um_EnvirementManager::hideSnowEniverment);
}

}  // namespace hw
