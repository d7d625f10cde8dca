#pragma once
#include "platform/core/Component.h"

namespace hw {

class TypeRegistry;
class Manager;

// Holds a level still when the player turns away: when the game window loses focus while the
// truck is being driven (and the setting is on), the level pauses exactly as the pause button
// pauses it. The pause key (the control map's pause action) does the same, and on the pause
// panel resumes. Nothing happens in the menu, on a panel or while already paused.
class FocusPause : public Component {
public:
    void Update() override;

    // Whether the level is being driven now: the HUD up, no panel or message over it, not
    // paused, and time running at full speed.
    static bool Driving(const Manager& manager);

    static void Reflect(TypeRegistry& types);

private:
    bool wasFocused = true;
};

}  // namespace hw
