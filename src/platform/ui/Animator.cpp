/*
 * Runs a clip clock through the states and calls operations on the object as the clock passes
 * their events. Each Advance first lets at most one set trigger change the state, then moves the
 * time on, firing the events in between and following `next` when a clip ends. Handlers may call
 * back into the animator, so events are copied before they run. Enter is the one place that writes
 * `current`, and it raises `epoch` so that FireEvents can tell when a handler changed the state.
 * Awake picks the state to start in.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

namespace {
// A frame longer than this many loops of a clip only plays its events this often.
constexpr int MaxLoopsPerAdvance = 64;
}  // namespace

// Gives the first match, so of two states with the same name the later one is not found.
int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::currentState() const { return HasCurrent() ? states[current].name : std::string(); }

// 2 seconds into an 8 second clip gives 0.25; a clip without length gives 0 instead of a division
// by zero.
float Animator::normalizedTime() const {
    if (!HasCurrent() || states[current].length <= 0) return 0;
    return time / states[current].length;
}

// Entering the state that is already current counts too, so an event that replays its own state
// still ends the old round of events. An index of -1 leaves no current state.
void Animator::Enter(int index) {
    current = index;
    time = 0;
    atStart = true;
    ++epoch;
}

// Held once however often it is set, so two calls before an Advance cause one transition.
void Animator::SetTrigger(std::string name) {
    if (!IsTriggerSet(name)) triggers.push_back(std::move(name));
}

void Animator::ResetTrigger(std::string name) { std::erase(triggers, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

// Set triggers survive this, so one may move the animator out of the state at the next Advance.
void Animator::Play(std::string state) {
    int i = FindState(state);
    if (i < 0) {
        faults.Warn(*this, "no state '" + state + "'");
        return;
    }
    Enter(i);
}

void Animator::Rebind() {
    triggers.clear();
    rebindOnEnable = false;
    // An unknown default falls back to the first state; without states the index is -1.
    int i = defaultState.empty() ? (states.empty() ? -1 : 0) : FindState(defaultState);
    if (i < 0 && !states.empty()) i = 0;
    Enter(i);
}

void Animator::Awake() {
    // Scene data mistakes show up once, when the animator comes to life.
    auto warn = [&](const std::string& what) { faults.Warn(*this, what); };
    if (!defaultState.empty() && FindState(defaultState) < 0)
        warn("default state '" + defaultState + "' does not exist");
    for (const auto& t : transitions) {
        if (!t.from.empty() && FindState(t.from) < 0) warn("transition from unknown state '" + t.from + "'");
        if (FindState(t.to) < 0) warn("transition to unknown state '" + t.to + "'");
    }
    for (const auto& s : states)
        if (!s.next.empty() && FindState(s.next) < 0)
            warn("state '" + s.name + "' goes on to unknown state '" + s.next + "'");
    Rebind();
}

void Animator::OnEnable() {
    if (rebindOnEnable) Rebind();
}

// The rebind waits for the next enable, where it also discards triggers set or states played while
// disabled.
void Animator::OnDisable() {
    if (!keepStateOnDisable) rebindOnEnable = true;
}

void Animator::Update() {
    const Time& t = engine().time;
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

bool Animator::TakeTrigger() {
    std::string from = currentState();
    for (const auto& t : transitions) {
        // The first usable transition in list order wins. A trigger that no transition takes from
        // this state stays set for a later one.
        if ((!t.from.empty() && t.from != from) || !IsTriggerSet(t.trigger)) continue;
        int to = FindState(t.to);
        if (to < 0) continue;
        ResetTrigger(t.trigger);
        Enter(to);
        return true;
    }
    return false;
}

void Animator::Advance(float seconds) {
    if (!gameObject() || !gameObject()->engine()) return;  // events need the object and its engine
    TakeTrigger();
    for (int guard = 0; guard < 16 && HasCurrent(); ++guard) {
        // Copies: an event may edit this animator's states.
        const float length = std::max(0.0f, states[current].length);
        const bool loop = states[current].loop;
        const std::string next = states[current].next;
        // Never below zero, so a negative speed holds the clip still rather than playing it
        // backwards.
        const float step = std::max(0.0f, seconds * speed * states[current].speed);
        float from = time;
        float to = time + step;
        int loops = 0;
        while (true) {
            float end = std::min(to, length);
            // Leaves without writing `time`: if an event entered another state, Enter has already
            // set it to 0.
            if (!FireEvents(from, end, atStart)) return;
            atStart = false;
            if (to < length) {
                time = to;
                return;
            }
            if (loop && length > 0) {
                // The overshoot carries into the next round: at 0.8 of a 1 second clip, a step of
                // 0.5 fires up to 1, then from 0 to 0.3.
                to -= length;
                from = 0;
                atStart = true;  // the clip starts over: its events at 0 are due again
                // At the cap the rest shrinks to under one length, so the next pass is the last.
                if (++loops >= MaxLoopsPerAdvance) to = std::fmod(to, length);
                continue;
            }
            time = length;
            break;
        }
        // A clip that does not loop has ended: hand over to its next state, which starts
        // from its beginning on this same frame (its events at 0 fire now).
        if (next.empty()) return;
        int nextIndex = FindState(next);
        // A state that names itself as `next` stays on its last frame; repeating needs `loop`.
        if (nextIndex < 0 || nextIndex == current) return;
        Enter(nextIndex);
        // Time left over is dropped, so the next clip starts at exactly 0. Clips of zero length
        // still chain within this call, up to the 16 passes of the guard.
        seconds = 0;
    }
}

bool Animator::FireEvents(float from, float to, bool includeFrom) {
    if (!HasCurrent()) return false;
    const AnimatorState& state = states[current];
    std::vector<size_t> due;
    for (size_t i = 0; i < state.events.size(); ++i) {
        float t = state.events[i].time;
        // Leaving out `from` keeps an event from firing twice: one at 0.5 fires in the step from
        // 0.4 to 0.5, not in the one from 0.5 to 0.6.
        if ((includeFrom ? t >= from : t > from) && t <= to) due.push_back(i);
    }
    // Stable, so events at the same time fire in list order.
    std::stable_sort(due.begin(), due.end(),
                     [&](size_t a, size_t b) { return state.events[a].time < state.events[b].time; });
    unsigned entered = epoch;
    // Being switched off only counts as a stop if the animator was on at the start; Advance called
    // on a disabled one still plays all due events.
    bool running = IsActiveAndEnabled();
    std::string stateName = state.name;
    // Copies: an event may edit the states of this animator.
    std::vector<AnimationEvent> events;
    for (size_t i : due) events.push_back(state.events[i]);
    for (const auto& ev : events) {
        Dispatch(ev, stateName);
        // Stop once an event has moved the animator, switched it off or removed its object.
        if (epoch != entered || !gameObject() || (running && !IsActiveAndEnabled())) return false;
    }
    return true;
}

void Animator::Dispatch(const AnimationEvent& ev, const std::string& stateName) {
    SceneObject* o = gameObject();
    Engine& e = engine();
    std::string where = "animation event '" + ev.function + "' of " + o->Path() + " (state '" + stateName + "')";
    // Every component of the object that has the operation receives the event.
    std::vector<Ref<Component>> receivers;
    // Collected before any call, because a handler may add or remove components; a receiver that
    // is gone by its turn is skipped.
    for (const auto& c : o->Components())
        if (c->ReflectedType() && c->ReflectedType()->FindOp(ev.function)) receivers.emplace_back(c.get());
    if (receivers.empty()) {
        e.ReportCallError(where + ": no component of the object has that operation");
        return;
    }
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c) continue;
        const OpInfo* op = c->ReflectedType()->FindOp(ev.function);
        // An operation without parameters is called even if the event has an argument, which is
        // then ignored.
        if (op->arity > 1 || (op->arity == 1 && !ev.arg.set)) {
            e.ReportCallError(where + ": " + c->ReflectedType()->name + "." + ev.function + " takes " +
                              std::to_string(op->arity) + " argument(s)");
            continue;
        }
        // A receiver that throws is reported and the remaining ones still get the event.
        try {
            if (op->arity == 0) {
                op->invoke(*c, {});
            } else {
                Value args[] = {ev.arg.value};
                op->invoke(*c, args);
            }
        } catch (const std::exception& ex) {
            e.ReportCallError(where + ": " + ex.what());
        }
    }
}

// The records are registered only if the registry lacks them. The operations listed here can also
// be named by the animator's own clip events, since Dispatch searches every component of the
// object.
void Animator::Reflect(TypeRegistry& types) {
    if (!types.Find<AnimationEvent>()) AnimationEvent::Reflect(types);
    if (!types.Find<AnimatorState>()) AnimatorState::Reflect(types);
    if (!types.Find<AnimatorTransition>()) AnimatorTransition::Reflect(types);
    types.Component<Animator>("Animator")
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Property<std::string>("currentState", [](const Animator& a) { return a.currentState(); })
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("Play", &Animator::Play)
        .Op("Rebind", &Animator::Rebind);
}

}  // namespace hw
