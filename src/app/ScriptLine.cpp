/*
 * Turns script text into ScriptLine objects. SplitScript reads the text line by line and hands
 * each to Split, which walks it once from left to right, collecting quoted strings, parenthesised
 * groups and plain words. Split throws on a line it cannot finish; SplitScript rethrows with the
 * line number and text added, so one bad line means no lines are returned at all.
 */
#include "app/ScriptLine.h"

#include <cctype>
#include <sstream>

#include "app/ScriptError.h"

namespace hw {

namespace {
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

ScriptLine ScriptLine::Split(const std::string& text, int number) {
    ScriptLine line;
    line.number = number;
    line.text = text;
    // getline strips only the newline, so a script with CRLF endings still has the '\r' here.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    const std::string& s = line.text;
    size_t i = 0;
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
            continue;
        }
        // A comment: '#' opening the line, or a lone '#' word.
        if (s[i] == '#' && (line.words.empty() || i + 1 == s.size() || IsBlank(s[i + 1]))) break;

        ScriptWord w;
        if (s[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The escaped character is consumed here, so \" cannot end the string. Apart from
                // n and t, it stands for itself.
                if (c == '\\' && i < s.size()) {
                    char n = s[i++];
                    w.text += n == 'n' ? '\n' : n == 't' ? '\t' : n;
                    continue;
                }
                w.text += c;
            }
            if (!closed) throw ScriptError("unclosed quote");
            if (i < s.size() && !IsBlank(s[i])) throw ScriptError("a quoted string must be followed by a space");
        } else {
            // A word runs to the next blank; inside (...) blanks belong to the word.
            int depth = 0;
            // In `(1, 2, 3)` depth stays 1 until the last character, so both blanks land in the
            // one word.
            while (i < s.size() && (depth > 0 || !IsBlank(s[i]))) {
                if (s[i] == '(') ++depth;
                if (s[i] == ')') --depth;
                w.text += s[i++];
            }
            if (depth > 0) throw ScriptError("unclosed parenthesis");
        }
        line.words.push_back(std::move(w));
    }
    return line;
}

std::vector<ScriptLine> ScriptLine::SplitScript(const std::string& script) {
    std::vector<ScriptLine> lines;
    std::istringstream in(script);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are dropped, so the number matches the line in
        // the file.
        ++number;
        ScriptLine line;
        try {
            line = Split(text, number);
        } catch (const ScriptError& e) {
            throw ScriptError("line " + std::to_string(number) + ": " + e.what() + ": " + text);
        }
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace hw
