#include "widgets/Typewriter.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
constexpr float CharacterSeconds = 0.1f;
constexpr float HoldSeconds = 1.0f;

// Length in bytes of the UTF-8 sequence starting at `s[i]`, and how many 16-bit units the
// character takes; a byte that starts no valid sequence counts as one character of its own.
struct Utf8Step {
    size_t bytes;
    int units16;
};
Utf8Step NextCharacter(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return {1, 1};
    for (size_t k = 1; k < len; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return {1, 1};
    return {len, len == 4 ? 2 : 1};
}
}  // namespace

void Typewriter::Start() {
    Max = static_cast<int>(S.size());
    StartRoutine(AutoType());
    engine().log.Info("Typewriter on " + gameObject()->Path() + ": typing " + std::to_string(Max) + " text(s)");
}

Routine Typewriter::AutoType() {
    for (int i = 0; i < Max && i < static_cast<int>(S.size()); ++i) {
        // Copied: scene data may change the list while a text is being typed.
        const std::string line = S[static_cast<size_t>(i)];
        if (Text* t = text1.Get()) t->text.clear();
        // Whole characters go in at once so the label never holds half a character; one
        // outside the 16-bit range takes the time of the two units it is made of.
        for (size_t at = 0; at < line.size();) {
            Utf8Step step = NextCharacter(line, at);
            if (Text* t = text1.Get()) t->text.append(line, at, step.bytes);
            at += step.bytes;
            const float wait = CharacterSeconds * static_cast<float>(step.units16);
            if (realtime)
                co_await WaitForSecondsRealtime{wait};
            else
                co_await WaitForSeconds{wait};
        }
        engine().log.Info("Typewriter: text " + std::to_string(i) + " typed");
        if (realtime)
            co_await WaitForSecondsRealtime{HoldSeconds};
        else
            co_await WaitForSeconds{HoldSeconds};
    }
    engine().log.Info("Typewriter: all texts typed");
}

void Typewriter::Reflect(TypeRegistry& types) {
    types.Component<Typewriter>("Typewriter")
        .Field("S", &Typewriter::S)
        .Field("text1", &Typewriter::text1)
        .Field("Max", &Typewriter::Max)
        .Field("realtime", &Typewriter::realtime);
}

}  // namespace hw
