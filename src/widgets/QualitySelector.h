#pragma once
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Engine;
class Camera;
class Light;
class Image;

// Applies and stores the graphics quality the player picks (0 low, 2 medium, 4 high) with the
// sun, shadows, far plane and prop and wall draw distances that go with it, and shows the
// quality dialog on the very first run.
class QualitySelector : public Component {
public:
    static inline int defualtQualityLevel = 4;

    Ref<Camera> cam;
    Ref<Image> button1;
    Ref<Image> button2;
    Ref<Image> button3;
    Ref<Light> directionalLight;
    Ref<SceneObject> QuaitySettingDB;  // the first-run dialog, optional
    float propDis = 50;                // prop draw distance at high quality
    float wallDis = 150;               // wall draw distance at high quality

    // The stored level ("qualityLevel", default defualtQualityLevel).
    static int QualityLevel(const Engine& engine);
    // Stores the level and switches the platform to it at once.
    static void QualityLevel(Engine& engine, int level);

    void Awake() override;

    // Called by the quality buttons: applies the preset of `qualityLevel` and stores it.
    void SetQualityLevel(int qualityLevel);

    static void Reflect(TypeRegistry& types);

private:
    void SetDrawDistances(float props, float walls);
    FaultLog faults;
};

}  // namespace hw
