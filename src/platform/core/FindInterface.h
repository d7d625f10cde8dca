#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace hw {

// The first enabled component on an active object that is an `I` and passes `pick`, in the
// order of Engine::FindObjectOfType. For the small interfaces through which one part of the
// game reads another that it stands below (`I` is not a Component itself).
template <class I, class Pick>
I* FindInterface(const Engine& engine, Pick pick) {
    I* found = nullptr;
    engine.VisitActive([&](SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (!c->enabled()) continue;
            if (auto* i = dynamic_cast<I*>(c.get()); i && pick(*i)) {
                found = i;
                return true;
            }
        }
        return false;
    });
    return found;
}

template <class I>
I* FindInterface(const Engine& engine) {
    return FindInterface<I>(engine, [](const I&) { return true; });
}

}  // namespace hw
