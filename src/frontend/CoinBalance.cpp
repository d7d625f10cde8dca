#include "frontend/CoinBalance.h"

#include <climits>

#include "platform/core/Engine.h"

namespace hw {

int CoinBalance::Read(Engine& engine, int def) {
    PrefsStore& prefs = engine.prefs;
    if (!prefs.HasKey(Key)) return def;
    // An int key read as text gives "" and a text key read as an int gives the default, so a
    // second read with another default tells the two apart.
    int a = prefs.GetInt(Key, def);
    int b = prefs.GetInt(Key, def == 0 ? 1 : 0);
    if (a != b) {
        engine.log.Warn(std::string("TotalCash is not a number (\"") + prefs.GetString(Key) + "\"); reading " +
                        std::to_string(def));
        return def;
    }
    if (a < 0) {
        engine.log.Warn("TotalCash below zero (" + std::to_string(a) + "); reading " + std::to_string(def));
        return def;
    }
    return a;
}

bool CoinBalance::Write(Engine& engine, long long amount) {
    if (amount < 0) {
        engine.log.Error("TotalCash would go below zero (" + std::to_string(amount) + "); not saved");
        return false;
    }
    if (amount > INT_MAX) amount = INT_MAX;
    engine.prefs.SetInt(Key, static_cast<int>(amount));
    return true;
}

bool CoinBalance::Add(Engine& engine, int def, long long amount) {
    return Write(engine, static_cast<long long>(Read(engine, def)) + amount);
}

}  // namespace hw
