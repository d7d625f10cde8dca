/*
 * Registers the widget components by passing one type registry to the static Reflect of each class
 * listed, where the class describes itself under its registered name.
 */
#include "widgets/WidgetTypes.h"

#include "platform/core/TypeRegistry.h"
#include "widgets/AnimationEvents.h"
#include "widgets/AudioController.h"
#include "widgets/EnableAnimator.h"
#include "widgets/EnableButtons.h"
#include "widgets/GenericPopup.h"
#include "widgets/GuideArrow.h"
#include "widgets/HoldButton.h"
#include "widgets/LoadingSpinner.h"
#include "widgets/PanelCover.h"
#include "widgets/PointerControls.h"
#include "widgets/QualitySelector.h"
#include "widgets/RateUS_Popup.h"
#include "widgets/Speedometer.h"
#include "widgets/Typewriter.h"

namespace hw {

void RegisterWidgetTypes(TypeRegistry& types) {
    GenericPopup::Reflect(types);
    RateUS_Popup::Reflect(types);
    Typewriter::Reflect(types);
    EnableButtons::Reflect(types);
    AnimationEvents::Reflect(types);
    EnableAnimator::Reflect(types);
    AudioController::Reflect(types);
    QualitySelector::Reflect(types);
    // HoldButton's Reflect asks Selectable::BaseType for its base, and LoadingSpinner's asks
    // Widget::BaseType, so neither base needs a line in this list.
    HoldButton::Reflect(types);
    PointerControls::Reflect(types);
    Speedometer::Reflect(types);
    GuideArrow::Reflect(types);
    LoadingSpinner::Reflect(types);
    PanelCover::Reflect(types);
}

}  // namespace hw
