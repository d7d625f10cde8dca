#include "platform/core/JsonFile.h"

#include "platform/core/InputFile.h"
#include "platform/core/LoadContext.h"

namespace hw {

namespace {

struct TooDeep {};

// The parser's own text names the place and what it met; for a parse error it quotes the last
// token read, which may be any bytes of the file, so only the part before it is kept.
std::string ParserMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (auto last = what.find("; last read: "); last != std::string::npos) what.erase(last);
    for (char& c : what)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return what;
}

}  // namespace

nlohmann::json JsonFile::Read(const std::string& path) {
    std::string text;
    if (std::string why = InputFile::Read(path, InputFile::MaxJsonBytes, text); !why.empty())
        throw SceneLoadError(path + ": " + why);
    return Parse(text, path);
}

nlohmann::json JsonFile::Parse(std::string_view text, const std::string& fileName) {
    // The callback sees every value as it opens; refusing there keeps the document (and every
    // reader that later walks it) within MaxDepth.
    auto bound = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= MaxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), bound);
    } catch (const TooDeep&) {
        throw SceneLoadError(fileName + ": nested deeper than " + std::to_string(MaxDepth) +
                             " levels of lists and objects");
    } catch (const nlohmann::json::parse_error& e) {
        throw SceneLoadError(fileName + ": not valid JSON: " + ParserMessage(e));
    } catch (const nlohmann::json::out_of_range& e) {
        // The parser's text quotes the number; the file's bytes stay out of the message.
        if (e.id == 406)
            throw SceneLoadError(fileName + ": cannot be read as JSON: a number beyond the range of a double");
        throw SceneLoadError(fileName + ": cannot be read as JSON: " + ParserMessage(e));
    } catch (const nlohmann::json::exception& e) {
        throw SceneLoadError(fileName + ": cannot be read as JSON: " + ParserMessage(e));
    }
}

}  // namespace hw
