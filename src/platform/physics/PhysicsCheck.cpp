/*
 * Collects problems in physics data as lines of text, without needing a physics world. Validate
 * walks a whole hierarchy, passes on what each component's own Validate returns and adds one rule
 * that depends on the parents: which body a mesh would join. ValidateVehicle looks at one truck,
 * holding its numbers to fixed ranges, its centre of mass to the wheels' positions and its loads
 * to having a solid collider. Neither calls the other, so a truck needs both for the full set of
 * checks.
 */
#include "platform/physics/PhysicsCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace hw {

std::vector<std::string> PhysicsCheck::Validate(const SceneObject& root) {
    std::vector<std::string> out;
    // Visit is not const, hence the cast; the visitor itself only reads.
    const_cast<SceneObject&>(root).Visit([&](SceneObject& o) {
        auto report = [&](const char* type, const std::string& problem) {
            if (!problem.empty()) out.push_back(o.Path() + ": " + type + ": " + problem);
        };
        for (auto* rb : o.GetComponents<Rigidbody>()) report("Rigidbody", rb->Validate());
        for (auto* c : o.GetComponents<Collider>()) {
            const TypeInfo* info = c->ReflectedType();
            std::string typeName = info ? info->name : "Collider";
            std::string problem = c->Validate();
            // Asked only when the collider's own data passed, so each collider yields at most one
            // line. Triggers are exempt because they never become part of a body's shape.
            if (problem.empty() && c->StaticOnly() && !c->isTrigger) {
                // The body it would join: the nearest one up the hierarchy.
                for (const SceneObject* p = &o; p; p = p->parent())
                    if (auto* rb = p->GetComponent<Rigidbody>()) {
                        // The search ends at the nearest body whatever its type: a mesh under a
                        // kinematic body passes even if a dynamic one stands higher up.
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

namespace {

std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Both ends count as inside; NaN and infinity are outside every range.
bool In(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Whether a body has a solid shape of its own: a collider on its object, or on a child that
// has no body of its own.
bool HasSolid(const SceneObject& o, bool top) {
    // The top object is the load itself and has a body by definition. Further down, a body marks a
    // separate load, whose colliders must not count for this one.
    if (!top && o.GetComponent<Rigidbody>()) return false;
    for (auto* c : o.GetComponents<Collider>())
        if (!c->isTrigger) return true;
    for (int i = 0; i < o.childCount(); ++i)
        if (HasSolid(*o.GetChild(i), false)) return true;
    return false;
}

}  // namespace

std::vector<std::string> PhysicsCheck::ValidateVehicle(const SceneObject& truck) {
    std::vector<std::string> out;
    const auto* v = truck.GetComponent<VehicleController>();
    if (!v) return out;
    const auto* rb = truck.GetComponent<Rigidbody>();
    if (!rb) {
        // The later checks read the body's mass and centre of mass, so nothing more can be tested
        // without it.
        out.push_back("Rigidbody: a truck needs one on its own object");
        return out;
    }
    constexpr float MinMass = 500, MaxMass = 50000;
    if (!In(rb->mass, MinMass, MaxMass))
        out.push_back("Rigidbody.mass is " + Num(rb->mass) + ": a truck weighs " + Num(MinMass) + " to " +
                      Num(MaxMass) + " kg");

    // The wheels' footprint, in the truck's own frame.
    float left = 0, right = 0, front = -1e9f, back = 1e9f, low = 1e9f, high = -1e9f;
    // True once a wheel's object was found. The front, back, low and high bounds start out
    // reversed so that the first wheel sets them, while left and right start at 0 and so always
    // take in the truck's centre line.
    bool placed = false;
    for (size_t i = 0; i < v->wheels.size(); ++i) {
        const VehicleWheel& w = v->wheels[i];
        std::string field = "VehicleController.wheels[" + std::to_string(i) + "].";
        auto range = [&](const char* name, float value, float lo, float hi, const char* unit) {
            if (!In(value, lo, hi))
                out.push_back(field + name + " is " + Num(value) + ": " + Num(lo) + " to " + Num(hi) + unit);
        };
        range("radius", w.radius, 0.2f, 1.2f, " m");
        range("suspensionRestLength", w.suspensionRestLength, 0.05f, 1.0f, " m");
        range("suspensionStiffness", w.suspensionStiffness, 5.0f, 200.0f, " per kg");
        range("dampingCompression", w.dampingCompression, 0.1f, 20.0f, "");
        range("dampingRelaxation", w.dampingRelaxation, 0.1f, 20.0f, "");
        range("grip", w.grip, 0.3f, 3.0f, "");
        const SceneObject* wo = w.object.empty() ? nullptr : truck.FindPath(w.object);
        // A wheel whose object is not named or not found has had its ranges checked, but adds
        // nothing to the footprint.
        if (!wo) continue;
        Vec3 p = truck.transform().InverseTransformPoint(wo->transform().position());
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        front = std::max(front, p.z);
        back = std::min(back, p.z);
        // The lowest point of the wheel stands for the road. A hub at y 0.5 with radius 0.4 gives
        // low 0.1 and high 0.5, so the centre of mass may lie from 0.1 to 3.5. A radius that is
        // not finite counts as 0 to keep the bound usable.
        low = std::min(low, p.y - (std::isfinite(w.radius) ? w.radius : 0.0f));
        high = std::max(high, p.y);
        placed = true;
    }
    // The centre of mass lies over the wheels and between the road and a few metres up, or the
    // truck tips or flies at the first touch.
    Vec3 com = rb->centerOfMass;
    bool finite = std::isfinite(com.x) && std::isfinite(com.y) && std::isfinite(com.z);
    // With no wheel placed there is no footprint to compare with, and only a centre that is not
    // finite is reported.
    bool over = !placed || (com.x >= left && com.x <= right && com.z >= back && com.z <= front && com.y >= low &&
                            com.y <= high + 3.0f);
    if (!finite || !over)
        out.push_back("Rigidbody.centerOfMass is (" + Num(com.x) + ", " + Num(com.y) + ", " + Num(com.z) +
                      "): it must lie over the wheels, between the road and 3 m above the axles");

    // Every load it carries is a body that can touch things.
    const_cast<SceneObject&>(truck).Visit([&](SceneObject& o) {
        // Parts without a body of their own belong to the truck or to a load above them, and are
        // not loads themselves.
        if (&o == &truck || !o.GetComponent<Rigidbody>()) return;
        if (!HasSolid(o, true)) out.push_back("load " + o.Path() + " has no collider to lie on the bed with");
    });
    return out;
}

}  // namespace hw
