#include "platform/desktop/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace hw {

namespace {

// The family the UI is drawn in, and where Debian's fonts-dejavu-core keeps it.
constexpr const char* UiFamily = "DejaVu Sans";
const std::vector<std::string>& UiFallbacks() {
    static const std::vector<std::string> paths{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                                "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    return paths;
}

// The font configuration, loaded for one question and released after it: the game asks once
// at start, and nothing of the library's caches should outlive the answer.
class FontConfigSession {
public:
    FontConfigSession() : ready(FcInit() == FcTrue) {}
    ~FontConfigSession() {
        if (ready) FcFini();
    }
    FontConfigSession(const FontConfigSession&) = delete;
    FontConfigSession& operator=(const FontConfigSession&) = delete;
    bool ok() const { return ready; }

private:
    bool ready;
};

// Asks the font configuration for a scalable TrueType/OpenType face of `family`; only a face
// of that very family counts (a stand-in of another family would change the UI's metrics).
std::string AskFontConfig(const std::string& family) {
    FontConfigSession session;
    if (!session.ok()) return {};
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily))
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

bool FontFinder::Usable(const std::string& path) {
    if (path.empty()) return false;
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".ttf" && ext != ".otf") return false;
    std::ifstream in(path, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

FontFinder::Found FontFinder::Find(const std::string& family, const std::vector<std::string>& fallbacks) {
    if (std::string asked = AskFontConfig(family); Usable(asked)) return {asked, "the font configuration"};
    for (const std::string& p : fallbacks)
        if (Usable(p)) return {p, "the packaged place"};
    return {};
}

FontFinder::Found FontFinder::FindUiFont() { return Find(UiFamily, UiFallbacks()); }

}  // namespace hw
