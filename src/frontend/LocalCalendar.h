#pragma once

namespace hw {

// Calendar days on the player's own clock, for the once-a-day reward.
class LocalCalendar {
public:
    // Days since 1970-01-01 of today's local date.
    static int Today();
    // Days since 1970-01-01 of a civil date (proleptic Gregorian).
    static int DaysFromCivil(int year, int month, int day);
};

}  // namespace hw
