/*
 * Gives a component its link to the engine, which it reaches through the object that owns it.
 * Delayed calls and routines are not kept here: they are handed to the engine's schedulers with
 * this component as their key. Calls that cancel, stop or query do nothing or answer false without
 * an owner and engine, while those that start work need both.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace hw {

Component::Component() : life(std::make_shared<LifeToken>()) {}

// The copy gets its own life token, so destroying either component leaves the other alive. Owner
// and lifecycle flags keep their defaults, so a copy of an awoken component counts as not yet
// awoken.
Component::Component(const Component& other)
    : std::enable_shared_from_this<Component>(),
      type(other.type),
      life(std::make_shared<LifeToken>()),
      enabledFlag(other.enabledFlag) {}

Component::~Component() { life->alive = false; }

Transform& Component::transform() const { return owner->transform(); }

Engine& Component::engine() const { return *owner->engine(); }

// The flag changes before the engine is told, so the engine sees the new value. Without an engine
// only the flag changes.
void Component::SetEnabled(bool on) {
    if (enabledFlag == on) return;
    enabledFlag = on;
    if (owner && owner->engine()) owner->engine()->OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return owner && enabledFlag && owner->activeInHierarchy(); }

void Component::Invoke(std::string_view operation, float delaySeconds) { InvokeRepeating(operation, delaySeconds, 0); }

void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    Engine& e = engine();
    // Only operations known to the component's reflected type can be scheduled; an unknown name is
    // reported and nothing is queued.
    const OpInfo* op = type ? type->FindOp(operation) : nullptr;
    if (!op) {
        e.ReportCallError("Invoke: " + (type ? type->name : std::string("component")) + " has no operation '" +
                          std::string(operation) + "'");
        return;
    }
    // The due time is absolute: at game time 10, a delay of 2.5 gives 12.5.
    e.delayedCalls().Schedule(*this, *op, e.time.time + delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    if (owner && owner->engine()) engine().delayedCalls().Cancel(*this);
}

void Component::CancelInvoke(std::string_view operation) {
    if (owner && owner->engine()) engine().delayedCalls().Cancel(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return owner && owner->engine() && engine().delayedCalls().IsPending(*this, operation);
}

// Returns 0 when the routine was refused, which happens if the component is disabled or its object
// inactive.
RoutineId Component::StartRoutine(Routine routine) {
    Engine& e = engine();
    if (!IsActiveAndEnabled()) {
        e.log.Warn("a routine cannot start on an inactive object: " + owner->Path());
        return 0;
    }
    return e.routines().Start(*this, std::move(routine), e.time, e.log);
}

void Component::StopRoutine(RoutineId id) {
    if (owner && owner->engine()) engine().routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (owner && owner->engine()) engine().routines().StopAll(*this);
}

}  // namespace hw
