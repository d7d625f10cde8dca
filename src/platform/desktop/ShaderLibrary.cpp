/*
 * Reads the shader files into a map keyed by name, builds the text a driver compiles from them,
 * and rewrites the driver's log so that messages name the file. Load has to run before Get can
 * find a stage. Source restarts the line count after the lines it puts in front, so the numbers
 * LineOf picks out of a log match the file on disk when DescribeError prints them.
 */
#include "platform/desktop/ShaderLibrary.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hw {

namespace {

// The line a driver's log line points at: "0:12(5): error" (Mesa), "0(12) : error" and
// "ERROR: 0:12:" (other drivers); 0 when it names none. `rest` is what follows the place.
int LineOf(const std::string& logLine, std::string& rest) {
    size_t i = 0;
    if (logLine.rfind("ERROR: ", 0) == 0 || logLine.rfind("WARNING: ", 0) == 0) i = logLine.find(' ') + 1;
    size_t start = i;
    while (i < logLine.size() && std::isdigit(static_cast<unsigned char>(logLine[i]))) ++i;
    // The first number is not the line: in "0:12(5): error" it is the 0, and the line follows the
    // ':' or '('. Without that mark the text is taken as an ordinary message.
    if (i == start || i >= logLine.size() || (logLine[i] != ':' && logLine[i] != '(')) return 0;
    ++i;
    size_t lineStart = i;
    while (i < logLine.size() && std::isdigit(static_cast<unsigned char>(logLine[i]))) ++i;
    if (i == lineStart) return 0;
    const int line = std::stoi(logLine.substr(lineStart, i - lineStart));
    // Skip the column and the separators up to the message.
    while (i < logLine.size() && (std::isdigit(static_cast<unsigned char>(logLine[i])) || logLine[i] == '(' ||
                                  logLine[i] == ')' || logLine[i] == ':' || logLine[i] == ' '))
        ++i;
    rest = logLine.substr(i);
    return line;
}

}  // namespace

bool ShaderLibrary::Load(const std::string& dir, std::string& error) {
    files.clear();
    for (std::string_view name : Files) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        // Only `in` is tested, so an empty file loads as empty text.
        if (!in || in.bad()) {
            error = "cannot read the shader " + path.string();
            return false;
        }
        files[std::string(name)] = {path.string(), text.str()};
    }
    return true;
}

const ShaderFile& ShaderLibrary::Get(std::string_view name) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const ShaderFile missing{"(no shader)", ""};
    auto it = files.find(name);
    return it == files.end() ? missing : it->second;
}

std::string ShaderLibrary::Source(const ShaderFile& file, const std::string& defines) {
    // GLSL wants the version line first. Non-empty `defines` must end in a newline, or `#line`
    // would not start its own line.
    return "#version 330 core\n" + defines + "#line 1\n" + file.text;
}

std::string ShaderLibrary::DescribeError(const std::string& path, const std::string& driverLog) {
    std::istringstream in(driverLog);
    std::string out, line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) line.pop_back();
        if (line.empty()) continue;
        std::string rest;
        const int at = LineOf(line, rest);
        if (!out.empty()) out += "\n";
        // With path "a.frag", "0:12(5): error: x" becomes "a.frag:12: error: x".
        out += at > 0 ? path + ":" + std::to_string(at) + ": " + rest : path + ": " + line;
    }
    return out.empty() ? path + ": does not compile (the driver says nothing)" : out;
}

}  // namespace hw
