#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Text;

// Types a sequence of texts into a label, one character every 0.1 s of game time, holding each
// finished text for 1 s before the next replaces it; the last one stays. Types once per creation.
class Typewriter : public Component {
public:
    std::vector<std::string> S;
    Ref<Text> text1;
    int Max = 0;  // number of texts, taken from S when typing starts
    // Types in real seconds rather than game time: for a panel that holds the game still (its
    // time scale near 0), where game-time waits would leave the label all but empty.
    bool realtime = false;

    void Start() override;

    static void Reflect(TypeRegistry& types);

private:
    Routine AutoType();
};

}  // namespace hw
