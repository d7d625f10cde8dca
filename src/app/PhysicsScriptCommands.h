#pragma once

namespace hw {

class ScriptCommandTable;

// The driving and contact commands of the scenario language. Call after the core commands.
// OBJECT as in PathResolver; a TRUCK left out is the object tagged "Player" when it has the
// component, else the first active one.
//
//   scene FILE                          loads a scene file as the active scene and runs one
//                                       frame, as `load` does; a relative FILE is read from the
//                                       folder of the --script file (else the working folder)
//   autopilot on|off [TRUCK]            switches the truck's Autopilot
//   drive THROTTLE STEER SECONDS [TRUCK]
//                                       holds those controls (-1..1; a negative throttle brakes,
//                                       then reverses) for that many 1/60 s frames, then lets go;
//                                       refused while the truck's autopilot drives it
//   contact enter|exit TRIGGER OBJECT   tells every component of TRIGGER that OBJECT's collider
//                                       came in or went out, now, without a frame
//   collide OBJECT OTHER                tells every component of OBJECT that it hit OTHER's
//                                       collider, now
//   expect cargo TRUCK OP N             pieces of cargo (bodies under the truck's child 0, its
//                                       cargo holder) that still lie on the truck's bed
//
// The test build (src/testbed) adds its test-only components: scene files loaded with `scene`
// may use HoldZone, and `expect cargo` counts a test truck's loose boxes.
void AddPhysicsScriptCommands(ScriptCommandTable& table);

}  // namespace hw
