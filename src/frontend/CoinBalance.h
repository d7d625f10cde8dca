#pragma once
#include <string>

#include "facts/SaveKeys.h"

namespace hw {

class Engine;

// The player's coin balance, saved as the int "TotalCash". Every menu screen reads and writes
// it through here so a damaged value never spreads and a balance below zero is never saved.
class CoinBalance {
public:
    static constexpr const char* Key = SaveKeys::TotalCash;

    // The saved balance, or `def` when it is absent. A balance saved as text or below zero
    // reads as `def`, with a log line.
    static int Read(Engine& engine, int def);
    // Saves `amount`; an amount below zero is refused (logged, nothing written) and one above
    // the int range is capped. Returns whether it was written.
    static bool Write(Engine& engine, long long amount);
    // Saves the balance read with `def` plus `amount`.
    static bool Add(Engine& engine, int def, long long amount);
};

}  // namespace hw
