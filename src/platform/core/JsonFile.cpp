#include "platform/core/JsonFile.h"

#include "platform/core/InputFile.h"
#include "platform/core/LoadContext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

// Reads a document straight from the text, for the files the game ships: plain JSON without a
// byte-order mark, numbers inside their type's range, nesting inside JsonFile::MaxDepth. It keeps
// no token buffer and no line count, moves each string into place once and reads numbers with
// std::from_chars, so it reads a level several times faster than the general parser. It builds
// exactly the document the JSON library would (non-negative integers unsigned, negative ones
// signed, the rest doubles; the last of two equal keys wins); on anything it is not sure of (a
// fault in the text, a number at the edge of range, a byte-order mark, nesting at the limit) it
// gives up, and the library's parser reads the text instead, with its own messages.
class DirectReader {
public:
    using json = nlohmann::json;
    explicit DirectReader(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    // False: the text is left to the library's parser.
    bool Read(json& out) {
        if (p != end && static_cast<unsigned char>(*p) == 0xEF) return false;  // a byte-order mark, maybe
        SkipSpace();
        if (!Value(out)) return false;
        SkipSpace();
        return p == end;
    }

private:
    void SkipSpace() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }
    bool Take(char c) {
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }
    bool Word(std::string_view w) {
        if (static_cast<size_t>(end - p) < w.size() || std::string_view(p, w.size()) != w) return false;
        p += w.size();
        return true;
    }

    bool Value(json& out) {
        if (p == end) return false;
        switch (*p) {
            case '{':
                return Object(out);
            case '[':
                return Array(out);
            case '"': {
                ++p;
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    bool Object(json& out) {
        if (open >= JsonFile::MaxDepth) return false;
        ++open;
        ++p;
        out = json::value_t::object;
        auto& members = out.get_ref<json::object_t&>();
        SkipSpace();
        if (!Take('}')) {
            while (true) {
                if (!Take('"')) return false;
                std::string key;
                if (!String(key)) return false;
                SkipSpace();
                if (!Take(':')) return false;
                SkipSpace();
                if (!Value(members[std::move(key)])) return false;
                SkipSpace();
                if (Take('}')) break;
                if (!Take(',')) return false;
                SkipSpace();
            }
        }
        --open;
        return true;
    }

    bool Array(json& out) {
        if (open >= JsonFile::MaxDepth) return false;
        ++open;
        ++p;
        out = json::value_t::array;
        auto& items = out.get_ref<json::array_t&>();
        SkipSpace();
        if (!Take(']')) {
            while (true) {
                if (!Value(items.emplace_back())) return false;
                SkipSpace();
                if (Take(']')) break;
                if (!Take(',')) return false;
                SkipSpace();
            }
        }
        --open;
        return true;
    }

    // The rest of a string whose opening quote was read, up to and past its closing quote.
    bool String(std::string& out) {
        while (true) {
            const char* run = p;
            while (p != end) {
                const auto c = static_cast<unsigned char>(*p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p;
            }
            out.append(run, static_cast<size_t>(p - run));
            if (p == end) return false;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20) return false;  // a control character must be escaped
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else if (!Utf8(out)) {
                return false;
            }
        }
    }

    bool Escape(std::string& out) {
        ++p;
        if (p == end) return false;
        const char e = *p++;
        switch (e) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return true;
    }

    bool Hex4(uint32_t& cp) {
        if (end - p < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char h = *p++;
            int v;
            if (h >= '0' && h <= '9')
                v = h - '0';
            else if (h >= 'a' && h <= 'f')
                v = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                v = h - 'A' + 10;
            else
                return false;
            cp = (cp << 4) | static_cast<uint32_t>(v);
        }
        return true;
    }

    // One character of two to four bytes, well formed (no overlong form, no surrogate, nothing
    // past U+10FFFF), copied as it is.
    bool Utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(*p);
        int more;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead == 0xE0)
            more = 2, lo = 0xA0;
        else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            more = 2;
        else if (lead == 0xED)
            more = 2, hi = 0x9F;
        else if (lead == 0xF0)
            more = 3, lo = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3)
            more = 3;
        else if (lead == 0xF4)
            more = 3, hi = 0x8F;
        else
            return false;
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return false;
        }
        out.append(p, static_cast<size_t>(more + 1));
        p += more + 1;
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(json& out) {
        const char* start = p;
        const bool negative = Take('-');
        if (p == end) return false;
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p != end && Digit(*p)) ++p;
        } else {
            return false;
        }
        bool whole = true;
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !Digit(*p)) return false;
            while (p != end && Digit(*p)) ++p;
            whole = false;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !Digit(*p)) return false;
            while (p != end && Digit(*p)) ++p;
            whole = false;
        }
        // Out of range (an integer beyond 64 bits, a double that overflows or underflows): the
        // library decides what it becomes.
        if (whole && negative) {
            json::number_integer_t v = 0;
            if (auto r = std::from_chars(start, p, v); r.ec != std::errc{} || r.ptr != p) return false;
            out = v;
        } else if (whole) {
            json::number_unsigned_t v = 0;
            if (auto r = std::from_chars(start, p, v); r.ec != std::errc{} || r.ptr != p) return false;
            out = v;
        } else {
            double v = 0;
            if (auto r = std::from_chars(start, p, v); r.ec != std::errc{} || r.ptr != p || !std::isfinite(v))
                return false;
            out = v;
        }
        return true;
    }

    const char* p;
    const char* end;
    int open = 0;  // lists and objects open around the value being read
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
    {
        nlohmann::json doc;
        if (DirectReader(text).Read(doc)) return doc;
    }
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
