#pragma once
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSafeArea.h"

namespace hw {

class Log;

// The engine's platform services, owned here, above the engine and the service folders, and
// the frame steps that are theirs.
class PlatformServices : public ServiceSteps {
public:
    explicit PlatformServices(Log& log) : system(log) {}
    PlatformServices(const PlatformServices&) = delete;

    Input input;
    AudioSystem audio;
    SystemServices system;
    RenderSettings renderSettings;
    UiFocus focus;
    UiSafeArea uiSafeArea;

    EngineServices Refs() { return {input, audio, system, renderSettings, focus, uiSafeArea, *this}; }

    void BeforeUiEvents(Engine& engine) override { focus.Update(engine); }
    void EndFrame() override { input.EndFrame(); }
};

}  // namespace hw
