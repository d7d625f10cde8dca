#include "platform/core/JsonFile.h"

#include "platform/core/InputFile.h"
#include "platform/core/LoadContext.h"

#include <vector>

namespace hw {

namespace {

struct TooDeep {};

// Builds the document as the parser reads it, as the JSON library's own builder does, and
// refuses a list or object that would open deeper than JsonFile::MaxDepth. Refusing while
// reading keeps the document (and every reader that later walks it) within the bound.
class BoundedBuilder {
public:
    using json = nlohmann::json;
    explicit BoundedBuilder(json& root) : root(root) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(json::number_integer_t v) { return Add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Add(v); }
    bool string(json::string_t& v) { return Add(v); }
    bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool key(json::string_t& k) {
        slot = &open.back()->get_ref<json::object_t&>()[k];
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        throw ex;
    }

private:
    template <class V>
    json* Place(V&& v) {
        if (open.empty()) {
            root = json(std::forward<V>(v));
            return &root;
        }
        json* top = open.back();
        if (top->is_array()) {
            auto& list = top->get_ref<json::array_t&>();
            list.emplace_back(std::forward<V>(v));
            return &list.back();
        }
        *slot = json(std::forward<V>(v));
        return slot;
    }
    template <class V>
    bool Add(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(json::value_t kind) {
        if (static_cast<int>(open.size()) >= JsonFile::MaxDepth) throw TooDeep{};
        open.push_back(Place(kind));
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    json& root;
    std::vector<json*> open;  // the lists and objects being read, innermost last
    json* slot = nullptr;     // where the next value of the innermost object goes
};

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
    try {
        nlohmann::json doc;
        BoundedBuilder builder(doc);
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
        return doc;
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
