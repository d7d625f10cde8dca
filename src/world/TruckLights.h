#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class LevelLook;
class Light;
class Material;
class MeshRenderer;
class SceneObject;
class TypeRegistry;
class VehicleController;

// On a truck: its lamps follow the driver. The brake lights shine while it is braked (the
// brake pedal, or the other pedal against the way it rolls), the reversing lights while it
// backs or is asked to, the headlights and their beams on the road on an evening level (its
// look says so) or when the sun is low. They
// read the controls the truck drove on in its last step, so keys, pedals, a gamepad, a script
// and the autopilot all light them alike.
class TruckLights : public Component {
public:
    std::vector<Ref<MeshRenderer>> brakeLights;
    std::vector<Ref<MeshRenderer>> reverseLights;
    std::vector<Ref<MeshRenderer>> headlights;
    Material* brakeLit = nullptr;  // what a lamp wears while on; off it wears its own
    Material* reverseLit = nullptr;
    Material* headLit = nullptr;
    Ref<SceneObject> beams;    // the headlights' light on the road, shown when they are on
    Ref<Light> sun;            // unset: the level's own (its look's), else the scene's
    float duskElevation = 15;  // degrees: a sun lower than this puts the headlights on

    // What the driver asks of the lamps, from the controls applied and the signed speed.
    struct Lamps {
        bool brake = false;
        bool reverse = false;
    };
    static Lamps FromControls(float throttle, float brake, float speedKmh);
    // The sun's height over the horizon in degrees (90 straight up).
    static float Elevation(const SceneObject& sun);

    bool braking() const { return lamps.brake; }
    bool reversing() const { return lamps.reverse; }
    bool headlightsOn() const { return dusk; }

    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeRegistry& types);

private:
    struct Lamp {
        Ref<MeshRenderer> renderer;
        Material* off = nullptr;
        Material* on = nullptr;
    };
    void Show(std::vector<Lamp>& set, bool on);
    Light* FindSun() const;
    bool EveningLook() const;

    std::vector<Lamp> brakeSet, reverseSet, headSet;
    Lamps lamps;
    bool dusk = false;
    bool fixedSun = false;
    Ref<LevelLook> look;  // the level in play's own look, once found
    int searchWait = 0;   // frames until the sun is looked for again
};

}  // namespace hw
