#pragma once

namespace hw {

class ScriptRunner;

// The test build's additions to the scenario language: scene files loaded with `scene` may use
// HoldZone (a counting and holding trigger zone), and `expect cargo` counts the loose boxes on a
// test truck (TestTruck) by its bed.
void ExtendTestbedScripts(ScriptRunner& runner);

}  // namespace hw
