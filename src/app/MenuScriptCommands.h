#pragma once

namespace hw {

class ScriptCommandTable;

// Scenario commands for the keyboard and gamepad in the menus: `pad BUTTON` presses a gamepad
// button for one frame (headless: the menu move and the game key its action feeds; in the
// window a real virtual gamepad), and `expect focus OBJECT|none` checks the control in focus.
void AddMenuScriptCommands(ScriptCommandTable& table);

}  // namespace hw
