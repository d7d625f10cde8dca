#pragma once
#include <string>
#include <vector>

namespace hw {

// One word of a script line; `quoted` when it was written "in quotes" (a string, never a path).
struct ScriptWord {
    std::string text;
    bool quoted = false;
};

// One command of a scenario script, split into words. A word is a run of non-blank text, a
// "quoted string" (with \" and \\ escapes) or a parenthesised group such as (1, 2, 3). A `#`
// at the start of a line, or a `#` word standing alone after the command, starts a comment;
// `#Player` is a tag, not a comment.
class ScriptLine {
public:
    int number = 0;
    std::string text;               // the line as written, for messages
    std::vector<ScriptWord> words;  // empty for blank and comment lines

    // Splits a line; throws ScriptError (without the line number) on an unclosed quote.
    static ScriptLine Split(const std::string& text, int number);
    // Splits a whole script into its non-empty lines.
    static std::vector<ScriptLine> SplitScript(const std::string& script);

    bool empty() const { return words.empty(); }
    const std::string& command() const { return words.front().text; }
    // The arguments after the command word.
    size_t argCount() const { return words.empty() ? 0 : words.size() - 1; }
    const ScriptWord& arg(size_t i) const { return words.at(i + 1); }
};

}  // namespace hw
