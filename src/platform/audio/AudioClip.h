#pragma once
#include <string>

#include "platform/core/Asset.h"

namespace hw {

// A sound or a music track, by name; the desktop backend finds or makes its samples.
class AudioClip : public Asset {
public:
    float length = 1.0f;  // seconds
    std::string file;     // optional file under assets/sounds
    bool music = false;   // background music rather than an effect
};

}  // namespace hw
