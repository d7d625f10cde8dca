#pragma once
// The desktop UI drawing and sound tests' engine (support/TestEngineFixture.h), and what they read
// off the draw list.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/UiDrawList.h"
#include "support/TestEngineFixture.h"

namespace hw::test {

class DesktopFixture : public TestEngineFixture<> {
protected:
    // Reads objects from JSON, puts them live under a fresh root object and runs their first frame.
    SceneObject* LoadObjects(const nlohmann::json& objects) {
        SceneObject* holder = TestEngineFixture::LoadObjects(objects);
        Frames(1);
        return holder;
    }

    // "Name" or "Name/Child/...": the component of type T there.
    template <class T>
    T* Widget(const std::string& path) {
        return ComponentAt<T>(path);
    }
};

// The commands that show one widget.
inline std::vector<UiDrawCommand> CommandsOf(const UiDrawList& list, const hw::Widget* widget) {
    std::vector<UiDrawCommand> out;
    for (const auto& c : list)
        if (c.widget == widget) out.push_back(c);
    return out;
}

// Perceived brightness, to compare looks without restating their colours.
inline float Brightness(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace hw::test
