#include "cameras/CameraDragger.h"

#include "cameras/CamMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
constexpr const char* OrbitCameraName = "Camera-4-Orbit";
}  // namespace

void CameraDragger::Start() { StartRoutine(FindCamera()); }

Routine CameraDragger::FindCamera() {
    // Wait for the frame to end so every object of the scene has been created.
    co_await EndOfFrame{};
    if (!cm) {
        if (SceneObject* orbit = engine().Find(OrbitCameraName)) cm = orbit->GetComponent<CamMovement>();
    }
    if (!cm) {
        faults.Warn(
            *this, std::string("no \"") + OrbitCameraName + "\" with a CamMovement in the scene, drag switch disabled");
        SetEnabled(false);
    }
}

void CameraDragger::EnableDrag(bool state) {
    if (CamMovement* c = cm.Get()) {
        c->canDrag = state;
        return;
    }
    faults.Warn(*this, "no orbit camera to switch");
}

void CameraDragger::EnableDrag() {
    engine().log.Info("enable");
    if (auto* c = GetComponent<CamMovement>()) c->SetEnabled(true);
}

void CameraDragger::DisableDrag() {
    engine().log.Info("disable");
    if (auto* c = GetComponent<CamMovement>()) c->SetEnabled(false);
}

void CameraDragger::Reflect(TypeRegistry& types) {
    // "EnableDrag" is bound both with a bool (the drag switch) and without one (the whole
    // camera on), so one reflected operation serves both and picks by its argument.
    TypeInfo overloads;
    OpInfo enableDrag;
    enableDrag.name = "EnableDrag";
    enableDrag.arity = 0;
    enableDrag.accepts = [](std::span<const Value> args) {
        return args.empty() || (args.size() == 1 && args[0].Is<bool>());
    };
    enableDrag.invoke = [](Component& c, std::span<const Value> args) {
        auto& self = static_cast<CameraDragger&>(c);
        if (args.empty())
            self.EnableDrag();
        else if (args.size() == 1 && args[0].Is<bool>())
            self.EnableDrag(args[0].As<bool>());
        else
            throw ReflectError("EnableDrag takes no argument or one bool");
        return Value{};
    };
    overloads.ops.push_back(std::move(enableDrag));

    types.Component<CameraDragger>("CameraDragger")
        .Field("cm", &CameraDragger::cm)
        .Base<CameraDragger>(overloads)
        .Op("DisableDrag", &CameraDragger::DisableDrag);
}

}  // namespace hw
