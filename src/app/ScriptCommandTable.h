#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptLine.h"

namespace hw {

class ScriptRunner;

// One command of the scenario language. `run` throws ScriptError when the line fails.
struct ScriptCommand {
    static constexpr size_t AnyCount = std::numeric_limits<size_t>::max();
    std::string usage;   // how the line is written, for messages: "wait SECONDS"
    size_t minArgs = 0;  // checked for every line before the script starts
    size_t maxArgs = 0;
    std::function<void(ScriptRunner&, const ScriptLine&)> run;
};

// The commands of the scenario language by their first word, and the forms of a command
// chosen by the word after it (`expect pref ...`, `expect ads ...`). A new command or form is
// one Add or AddForm.
class ScriptCommandTable {
public:
    // Adds a command; a word can only be taken once (throws std::logic_error).
    void Add(std::string word, ScriptCommand command);
    // Puts another handler behind an added command (the window run's real clicks and keys);
    // throws std::logic_error for a word that was never added.
    void Replace(std::string_view word, ScriptCommand command);
    // Adds a form of an added `command` for lines whose first argument is the bare `word`.
    // The form's handler gets the whole line; its argument counts include `word`.
    void AddForm(std::string_view command, std::string word, ScriptCommand form);

    const ScriptCommand* Find(std::string_view word) const;
    // What runs a line: the form its first argument picks, else its command; nullptr when the
    // command is unknown.
    const ScriptCommand* Resolve(const ScriptLine& line) const;

    std::vector<std::string> Words() const;
    // The form words of a command, for messages.
    std::vector<std::string> FormWords(std::string_view command) const;

private:
    std::map<std::string, ScriptCommand, std::less<>> commands;
    std::map<std::string, std::map<std::string, ScriptCommand, std::less<>>, std::less<>> forms;
};

}  // namespace hw
