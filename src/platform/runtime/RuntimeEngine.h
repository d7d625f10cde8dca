#pragma once
#include "platform/core/Engine.h"
#include "platform/runtime/PlatformServices.h"

namespace hw {

namespace detail {
// Built before the engine and destroyed after it: scenes unloaded by the engine's destructor
// may still use the services.
struct ServicesFirst {
    explicit ServicesFirst(Log& log) : ownServices(log) {}
    PlatformServices ownServices;
};
}  // namespace detail

// The engine with its platform services: what the program, the tests and the benchmarks make.
class RuntimeEngine : private detail::ServicesFirst, public Engine {
public:
    RuntimeEngine(Log& log, PrefsStore& prefs) : ServicesFirst(log), Engine(log, prefs, ownServices.Refs()) {}
};

}  // namespace hw
