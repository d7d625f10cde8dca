/*
 * Wraps the runner's scene command so that HoldZone is registered before a scene loads, and
 * installs the cargo test. Without a scene command it changes nothing.
 */
#include "testbed/TestbedScripts.h"

#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "testsupport/HoldZone.h"
#include "testsupport/TestTruck.h"

namespace hw {

void ExtendTestbedScripts(ScriptRunner& runner) {
    ScriptCommandTable& table = runner.commands();
    const ScriptCommand* scene = table.Find("scene");
    if (!scene) return;
    ScriptCommand withZones = *scene;
    // Captures the original handler by value, so it stays callable after Replace swaps the table's
    // entry.
    withZones.run = [load = scene->run](ScriptRunner& r, const ScriptLine& line) {
        HoldZone::Reflect(r.engine().types);  // registered once, before the first scene that uses it
        load(r, line);
    };
    table.Replace("scene", std::move(withZones));
    runner.looseCargoOnBed = [](const SceneObject& truck, const SceneObject& piece) {
        return TestTruck::CargoOnBed(truck, piece);
    };
}

}  // namespace hw
