#include "platform/physics/PhysicsCheck.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

std::vector<std::string> PhysicsCheck::Validate(const SceneObject& root) {
    std::vector<std::string> out;
    const_cast<SceneObject&>(root).Visit([&](SceneObject& o) {
        auto report = [&](const char* type, const std::string& problem) {
            if (!problem.empty()) out.push_back(o.Path() + ": " + type + ": " + problem);
        };
        for (auto* rb : o.GetComponents<Rigidbody>()) report("Rigidbody", rb->Validate());
        for (auto* c : o.GetComponents<Collider>()) {
            const TypeInfo* info = c->ReflectedType();
            std::string typeName = info ? info->name : "Collider";
            std::string problem = c->Validate();
            if (problem.empty() && c->StaticOnly() && !c->isTrigger) {
                // The body it would join: the nearest one up the hierarchy.
                for (const SceneObject* p = &o; p; p = p->parent())
                    if (auto* rb = p->GetComponent<Rigidbody>()) {
                        if (!rb->isKinematic) problem = "a triangle mesh cannot belong to a dynamic body";
                        break;
                    }
            }
            report(typeName.c_str(), problem);
        }
        for (auto* v : o.GetComponents<VehicleController>()) report("VehicleController", v->Validate());
    });
    return out;
}

}  // namespace hw
