#pragma once
#include <map>
#include <string>
#include <string_view>

namespace hw {

// The text of one shader stage as read from its file, and the file it came from.
struct ShaderFile {
    std::string path;  // as it is named in messages
    std::string text;
};

// The renderer's shader stages, read from `<assets>/shaders/` once at start. A stage's
// compile error names its file and line: the text is compiled after a `#line 1`, so the
// driver counts the file's own lines.
class ShaderLibrary {
public:
    // Every stage the renderer uses, by file name.
    static constexpr std::string_view Files[] = {
        "lit.vert",     "lit.frag",   "depth.vert",     "depth.frag",     "sky.vert",   "sky.frag",   "frame.vert",
        "compose.frag", "edges.frag", "particles.vert", "particles.frag", "puffs.vert", "puffs.frag", "rects.vert"};

    // Reads every stage from `dir`; false with the first file that is missing or unreadable.
    bool Load(const std::string& dir, std::string& error);
    // A loaded stage; an empty one (which fails to compile, named) when it was never loaded.
    const ShaderFile& Get(std::string_view name) const;

    // The source handed to the driver: the version line, `defines`, then the file's own lines
    // counted from 1.
    static std::string Source(const ShaderFile& file, const std::string& defines);
    // A driver's compile log as "FILE:LINE: MESSAGE" lines, one per line of the log; a log
    // line that names no line of the file keeps "FILE: MESSAGE".
    static std::string DescribeError(const std::string& path, const std::string& driverLog);

private:
    std::map<std::string, ShaderFile, std::less<>> files;
};

}  // namespace hw
