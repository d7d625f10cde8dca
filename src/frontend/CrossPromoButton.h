#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Image;
class Text;
class TypeRegistry;

// One cross-promotion button of the menu: its picture and label come from the settings
// ("ads.crossPromoApps", beside the links of "ads.CrossPromoLinks"), and the button hides
// itself when no link or no picture and label are configured at its place.
class CrossPromoButton : public Component {
public:
    int index = 0;
    Ref<Image> picture;
    Ref<Text> label;

    void Start() override;

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
