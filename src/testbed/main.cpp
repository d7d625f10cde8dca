#include "app/App.h"
#include "testbed/TestbedScripts.h"

// The test build: the game, headless only, with the test-only components that the scenario
// scripts' own scenes use. It is never installed.
int main(int argc, char** argv) {
    static const hw::ScriptExtension scripts{&hw::ExtendTestbedScripts};
    return hw::RunApp(argc, argv, nullptr, &scripts);
}
