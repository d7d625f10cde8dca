/*
 * Checks two functions behind the loading overlay: one turns four flags into the words shown, the
 * other gives the opacity of a dot in the spinner's ring at a given time.
 */
#include <gtest/gtest.h>

#include "gameplay/LoadingReason.h"
#include "widgets/LoadingSpinner.h"

namespace hw::test {
namespace {

TEST(LoadingReasonWords, SayWhyTheOverlayIsUp) {
    struct Case {
        bool completing, failing, timeUp, home;
        const char* words;
    };
    const Case cases[] = {
        {true, false, false, false, "LEVEL COMPLETE!"},
        {false, true, false, false, "CARGO LOST"},
        {false, false, true, false, "TIME UP"},
        {false, true, true, false, "TIME UP"},  // the clock ran out: that is what failed
        {false, false, false, true, "BACK TO THE MENU..."},
        {false, false, false, false, "LOADING..."},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingReason::Words(c.completing, c.failing, c.timeUp, c.home), c.words);
}

// The spinner's brightest dot goes round the ring with time; the others fade behind it.
TEST(LoadingSpinnerDots, TheHeadGoesRoundWithTime) {
    // Finds the brightest of eight dots; the strict comparison keeps the lower index on a tie. The
    // heads expected below mean one turn per unit of time: 0.25 * 8 = dot 2, 0.5 * 8 = dot 4, and
    // 1.0 wraps to 0.
    auto brightest = [](double t) {
        int best = 0;
        for (int i = 1; i < 8; ++i)
            if (LoadingSpinner::DotAlpha(i, 8, t, 1.0f) > LoadingSpinner::DotAlpha(best, 8, t, 1.0f)) best = i;
        return best;
    };
    EXPECT_EQ(brightest(0.0), 0);
    EXPECT_EQ(brightest(0.25), 2);
    EXPECT_EQ(brightest(0.5), 4);
    EXPECT_EQ(brightest(1.0), 0) << "once round, back at the start";
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(LoadingSpinner::DotAlpha(i, 8, 0.3, 1.0f), 0.15f) << "every dot stays visible";
    // A ring with no dots gives 0, below the usual floor.
    EXPECT_EQ(LoadingSpinner::DotAlpha(0, 0, 1, 1), 0);
}

}  // namespace
}  // namespace hw::test
