#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hw {

using RoutineId = uint64_t;

// What a routine waits for before it runs on.
struct RoutineWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    float seconds = 0;
};

// A timed routine: a C++20 coroutine that yields with co_await WaitForSeconds{3},
// co_await NextFrame{} or co_await EndOfFrame{}. Started with Component::StartRoutine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game (scaled) time.
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Seconds, seconds}}; }
};
// Waits this many unscaled seconds.
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::RealSeconds, seconds}}; }
};
// Runs on in the next frame's routine step.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::NextFrame, 0}}; }
};
// Runs on at the end of this frame, after LateUpdate.
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::EndOfFrame, 0}}; }
};

}  // namespace hw
