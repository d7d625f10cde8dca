/*
 * Reads the player truck's speed late in each frame and shows it on a label and a fill bar.
 * Without a truck or a vehicle controller both fall to zero.
 */
#include "widgets/Speedometer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

std::string Speedometer::Format(int kmh) { return std::to_string(kmh) + " km/h"; }

// After the frame's physics and updates, so it shows where the truck is now.
void Speedometer::LateUpdate() {
    SceneObject* truck = truckInPlay.Get(engine());
    VehicleController* vehicle = truck ? truck->GetComponent<VehicleController>() : nullptr;
    float kmh = vehicle ? std::fabs(vehicle->speedKmh()) : 0.0f;
    // Must come before lround, whose result is unspecified for NaN or infinity.
    if (!std::isfinite(kmh)) kmh = 0;
    shown = static_cast<int>(std::lround(kmh));
    // written starts at -1, which no absolute speed rounds to, so the first pass fills the label.
    if (Text* t = label.Get(); t && (shown != written || t->text.empty())) {
        t->text = Format(shown);
        written = shown;
    }
    if (Image* b = bar.Get()) {
        // At 60 km/h, with maxKmh 0 and a top speed of 120, the bar is half full.
        float top = maxKmh > 0 ? maxKmh : (vehicle ? vehicle->topSpeedKmh : 0.0f);
        b->SetFillAmount(top > 0 ? kmh / top : 0.0f);
    }
}

void Speedometer::Reflect(TypeRegistry& types) {
    types.Component<Speedometer>("Speedometer")
        .Field("label", &Speedometer::label)
        .Field("bar", &Speedometer::bar)
        .Field("maxKmh", &Speedometer::maxKmh)
        .Property<int>("shownKmh", [](const Speedometer& s) { return s.shownKmh(); });
}

}  // namespace hw
