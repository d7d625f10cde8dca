#pragma once

namespace hw {

class ScriptCommandTable;

// The basic commands of scenario scripts (OBJECT and PATH as in PathResolver, VALUE a literal
// as in ScriptValue or a PATH):
//
//   wait SECONDS                     that many frames of 1/60 s, whatever the time scale
//   frames N                         N frames
//   load NAME|INDEX                  requests the scene as the game does and runs one frame
//   call [OBJECT:]TYPE.OP [VALUE..]  calls an operation now (prints a result that is not void)
//   click OBJECT                     clicks its Button as a player would, then one frame
//   key NAME                         holds a key (Escape, Space) down for one frame
//   set PATH VALUE                   writes a field
//   pref set KEY INT|"TEXT"          writes the save;  pref del KEY  removes a key
//   expect PATH OP VALUE             OP one of == != < <= > >=
//   expect pref KEY OP VALUE         a key that is not stored reads as absent
//   expect active OBJECT true|false  active in the hierarchy; a missing object is false
//   expect scene NAME|INDEX          the active scene
//   expect log "TEXT"                a log line written since the script began contains TEXT
//   print PATH | print pref KEY | print "NOTE"
//   dump prefs                       every stored key and value
//   restart                          quits as the game would and boots again on the same save
void AddCoreScriptCommands(ScriptCommandTable& table);

}  // namespace hw
