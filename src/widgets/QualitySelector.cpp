/*
 * Applies a graphics quality level to the scene and the platform and remembers it in the prefs.
 * Awake feeds the stored level through SetQualityLevel, the same path the quality buttons take.
 * That method sets light, camera and layer distances from a preset, closes the dialog, then stores
 * the level through the static QualityLevel setter.
 */
#include "widgets/QualitySelector.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "widgets/LayerCulling.h"

namespace hw {

namespace {
constexpr const char* QualityKey = "qualityLevel";
// The key's presence is what counts; its value is not read here.
constexpr const char* FirstRunKey = "FirstQuality";

struct Preset {
    bool sun;
    LightShadows shadows;
    float farClip;
    bool fullDrawDistances;  // the scene's prop and wall distances, else 0 (the far plane)
};
}  // namespace

int QualitySelector::QualityLevel(const Engine& engine) { return engine.prefs.GetInt(QualityKey, defualtQualityLevel); }

void QualitySelector::QualityLevel(Engine& engine, int level) {
    engine.prefs.SetInt(QualityKey, level);
    engine.renderSettings.SetQualityLevel(level);
}

void QualitySelector::Awake() {
    // Must run before the dialog is shown, because SetQualityLevel switches the dialog off. It
    // also stores the level, so a default taken here is saved as if it had been picked.
    SetQualityLevel(QualityLevel(engine()));
    if (!engine().prefs.HasKey(FirstRunKey)) {
        if (SceneObject* dialog = QuaitySettingDB.Get()) dialog->SetActive(true);
        engine().prefs.SetInt(FirstRunKey, 1);
        // Written through at once: the dialog must not come back after a crash on first run.
        engine().prefs.Flush();
    }
}

void QualitySelector::SetQualityLevel(int qualityLevel) {
    if (qualityLevel < 0 || qualityLevel >= RenderSettings::QualityLevelCount) {
        faults.Warn(*this, "there is no quality level " + std::to_string(qualityLevel) + " (0 to " +
                               std::to_string(RenderSettings::QualityLevelCount - 1) + "), nothing changed");
        // A refused level still closes the dialog, but the stored level and the scene stay as they
        // were.
        if (SceneObject* dialog = QuaitySettingDB.Get()) dialog->SetActive(false);
        return;
    }
    // Stays null for levels 1 and 3, which are in range but have no preset.
    const Preset* preset = nullptr;
    static constexpr Preset High{true, LightShadows::Soft, 250, true};
    static constexpr Preset Medium{false, LightShadows::None, 100, false};
    static constexpr Preset Low{false, LightShadows::None, 80, false};
    if (qualityLevel == 4)
        preset = &High;
    else if (qualityLevel == 2)
        preset = &Medium;
    else if (qualityLevel == 0)
        preset = &Low;
    // The other levels only switch the platform's level; the scene keeps its look.
    if (preset) {
        // An empty light or camera reference skips just its own part; the level is still stored
        // below.
        if (Light* sun = directionalLight.Get()) {
            sun->gameObject()->SetActive(preset->sun);
            sun->shadows = preset->shadows;
        }
        if (Camera* c = cam.Get()) c->farClipPlane = preset->farClip;
        // With the default fields, High draws props to 50 and walls to 150 inside a far plane of
        // 250. Medium and Low pass 0, leaving their far planes of 100 and 80 as the limit.
        if (preset->fullDrawDistances)
            SetDrawDistances(propDis, wallDis);
        else
            SetDrawDistances(0, 0);
    }
    if (SceneObject* dialog = QuaitySettingDB.Get()) dialog->SetActive(false);
    QualityLevel(engine(), qualityLevel);
}

void QualitySelector::SetDrawDistances(float props, float walls) {
    Camera* c = cam.Get();
    if (!c) return;
    // The layer distances belong to the level world's component on the camera, a LayerCulling.
    LayerCulling* layers = c->gameObject()->GetComponent<LayerCulling>();
    if (!layers) {
        faults.Warn(*this, "camera " + c->gameObject()->Path() + " has no DistanceDrawByLayer");
        return;
    }
    layers->SetDrawDistances(props, walls);
}

void QualitySelector::Reflect(TypeRegistry& types) {
    // The default is static and outlives any one selector, so a restart has to put it back.
    types.OnRestart([] { defualtQualityLevel = 4; });
    types.Component<QualitySelector>("QualitySelector")
        .Field("cam", &QualitySelector::cam)
        .Field("button1", &QualitySelector::button1)
        .Field("button2", &QualitySelector::button2)
        .Field("button3", &QualitySelector::button3)
        .Field("directionalLight", &QualitySelector::directionalLight)
        .Field("QuaitySettingDB", &QualitySelector::QuaitySettingDB)
        .Field("propDis", &QualitySelector::propDis)
        .Field("wallDis", &QualitySelector::wallDis)
        .Op("SetQualityLevel", &QualitySelector::SetQualityLevel);
}

}  // namespace hw
