#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TagLookup.h"

namespace hw {

class TypeRegistry;
class Text;
class Image;

// The HUD's speedometer: the speed of the truck in play (tagged "Player") in km/h as a number
// and as a bar that fills towards `maxKmh`.
class Speedometer : public Component {
public:
    Ref<Text> label;
    Ref<Image> bar;
    float maxKmh = 0;  // full bar; 0 takes the truck's own top speed

    // The speed shown, in whole km/h (forward or in reverse alike).
    int shownKmh() const { return shown; }

    void LateUpdate() override;

    // "42 km/h".
    static std::string Format(int kmh);

    static void Reflect(TypeRegistry& types);

private:
    int shown = 0;
    int written = -1;                 // the speed the label holds: it is rewritten only when that changes
    TagLookup truckInPlay{"Player"};  // the truck tagged "Player", asked for every frame
};

}  // namespace hw
