#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/render/BoundedEnumCodec.h"
#include "platform/ui/AnimatorState.h"

namespace hw {

class TypeRegistry;

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };
template <>
struct FieldCodec<AnimatorUpdateMode> : BoundedEnumCodec<AnimatorUpdateMode, 0, 1> {};

// A small state machine that plays named clips: states with a length, triggers that move
// between them, and clip events that call operations on the object's components by name.
// It advances in Update by the frame's game time (or real time with UnscaledTime), so it
// stands still while disabled and behind a zero time scale. Deterministic: a trigger set
// during a frame is taken at the animator's next Update; events fire in time order.
class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: deactivating the object (or disabling the animator) sends it back to the default
    // state for the next enable, as a menu button's pulse starts over when its panel reopens.
    bool keepStateOnDisable = false;

    // Sets a trigger; it stays set until a transition takes it, ResetTrigger or Rebind.
    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool IsTriggerSet(std::string_view name) const;
    // Jumps to a state at its start, at once; an unknown name is logged and changes nothing.
    void Play(std::string state);
    // Back to the default state with no trigger set.
    void Rebind();

    std::string currentState() const;
    bool IsInState(std::string_view name) const { return HasCurrent() && states[current].name == name; }
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }
    // Seconds into the current state's clip, and that as a fraction of its length.
    float stateTime() const { return time; }
    float normalizedTime() const;

    // Moves the animator on by `seconds` of its clock (Update passes the frame time).
    void Advance(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);

private:
    // False when there are no states, or code has emptied the list under the animator.
    bool HasCurrent() const { return current >= 0 && static_cast<size_t>(current) < states.size(); }
    int FindState(std::string_view name) const;
    void Enter(int index);
    bool TakeTrigger();
    // Fires the current state's events in [from, to] (from excluded unless `includeFrom`);
    // false when an event moved the animator elsewhere or removed its object.
    bool FireEvents(float from, float to, bool includeFrom);
    void Dispatch(const AnimationEvent& ev, const std::string& stateName);

    int current = -1;
    float time = 0;
    bool atStart = true;  // events at time 0 are still due
    unsigned epoch = 0;   // counts state entries, to notice a change made by an event
    bool rebindOnEnable = false;
    std::vector<std::string> triggers;
    FaultLog faults;
};

}  // namespace hw
