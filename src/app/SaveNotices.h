#pragma once
#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/SqlitePrefsStore.h"

namespace hw {

// Tells the player what happened to the save (restored from a backup, played without saving,
// a write that failed) in the game's message popup, one notice at a time, as soon as the popup
// service exists and is free. The store writes the details to the log itself.
class SaveNotices final : public FrameService {
public:
    explicit SaveNotices(SqlitePrefsStore& store) : store(store) {}

    void Tick() override;

    // Notices taken from the store but not shown yet.
    std::size_t Waiting() const { return waiting.size(); }

private:
    SqlitePrefsStore& store;
    std::deque<SaveNotice> waiting;
};

}  // namespace hw
