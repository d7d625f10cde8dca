#pragma once
#include <string>
#include <vector>

namespace hw {

// Finds the UI's font file: the system's font configuration is asked for the family first
// (so any distribution's layout works), then the places Debian's package puts it.
class FontFinder {
public:
    struct Found {
        std::string path;    // empty when nothing usable was found
        std::string source;  // how it was found, for the log
    };
    // A scalable TrueType or OpenType file of `family`, else one of `fallbacks` that exists.
    static Found Find(const std::string& family, const std::vector<std::string>& fallbacks);
    // The UI's own family and the packaged places it lives in.
    static Found FindUiFont();
    // True when `path` names a readable file the UI's font loader can read (.ttf or .otf).
    static bool Usable(const std::string& path);
};

}  // namespace hw
