#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/ads/SimulatedFallbackAdNetwork.h"
#include "platform/ads/SimulatedMainAdNetwork.h"
#include "platform/ads/BannerStrip.h"
#include "platform/desktop/OverlayBuilder.h"
#include "platform/desktop/UiRenderer.h"

namespace hw::test {
namespace {

constexpr Vec2 Window{1280, 720};

bool HasText(const UiDrawList& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const UiDrawCommand& c) {
        return c.kind == UiDrawKind::Text && c.text.find(text) != std::string::npos;
    });
}

std::string AllText(const UiDrawList& list) {
    std::string all;
    for (const auto& c : list)
        if (c.kind == UiDrawKind::Text) all += c.text + " | ";
    return all;
}

class OverlayTest : public ::testing::Test {
protected:
    UiDrawBuilder text;
    OverlayBuilder overlay{text};
};

TEST_F(OverlayTest, TheCardIsMarkedCountsDownAndOffersTheCloseButtonAtTheEnd) {
    AdCard card{"Velto", "Rewarded_Android", "Rewarded_Android", 2.2, "100 coins"};
    UiDrawList counting;
    overlay.AddCard(counting, card, Window, false);
    EXPECT_TRUE(HasText(counting, "TEST AD")) << AllText(counting);
    EXPECT_TRUE(HasText(counting, "Velto Rewarded_Android")) << AllText(counting);
    EXPECT_TRUE(HasText(counting, "100 coins")) << "a rewarded card says what it pays";
    EXPECT_TRUE(HasText(counting, "Ad ends in 3 s")) << AllText(counting);
    EXPECT_FALSE(OverlayBuilder::CanClose(card));
    EXPECT_FALSE(HasText(counting, "CLOSE"));
    // The first command covers the whole window.
    ASSERT_FALSE(counting.empty());
    EXPECT_EQ(counting[0].min, (Vec2{0, 0}));
    EXPECT_EQ(counting[0].max, Window);
    EXPECT_EQ(counting[0].color.a, 1.0f);

    card.secondsRemaining = 0;
    UiDrawList ended;
    overlay.AddCard(ended, card, Window, false);
    EXPECT_TRUE(OverlayBuilder::CanClose(card));
    EXPECT_TRUE(HasText(ended, "CLOSE"));
    EXPECT_FALSE(HasText(ended, "Ad ends in"));

    AdCard interstitial{"Korva", "interstitial", "korva-app/3", 1, ""};
    UiDrawList plain;
    overlay.AddCard(plain, interstitial, Window, false);
    EXPECT_FALSE(HasText(plain, "earn")) << "an interstitial pays nothing";
}

// The keyboard or gamepad player sees the ring on CLOSE once Enter or A would close the card;
// a mouse player, or a card still counting down, has no ring.
TEST_F(OverlayTest, TheCloseButtonWearsTheFocusRingOnceAKeyWouldCloseTheCard) {
    const PixelRect close = OverlayBuilder::LayoutCard(Window).close;
    auto ringAroundClose = [&](const UiDrawList& list) {
        return std::any_of(list.begin(), list.end(), [&](const UiDrawCommand& c) {
            return c.kind == UiDrawKind::Frame && c.color == UiDrawBuilder::FocusRingColor && c.min.x < close.min.x &&
                   c.min.y < close.min.y && c.max.x > close.max.x && c.max.y > close.max.y;
        });
    };
    struct Case {
        double secondsRemaining;
        bool keyFocus;
        bool ring;
    };
    const Case cases[] = {{0, true, true}, {0, false, false}, {2.5, true, false}};
    for (const Case& c : cases) {
        AdCard card{"Korva", "interstitial", "korva-app/3", c.secondsRemaining, ""};
        UiDrawList list;
        overlay.AddCard(list, card, Window, false, c.keyFocus);
        EXPECT_EQ(ringAroundClose(list), c.ring) << c.secondsRemaining << " s left, keys " << c.keyFocus;
    }
}

TEST_F(OverlayTest, TheCountdownRoundsUpSoItNeverShowsZeroEarly) {
    const std::pair<double, int> cases[] = {{5.0, 5}, {4.01, 5}, {0.2, 1}, {0.0, 0}, {-1.0, 0}};
    for (auto [remaining, shown] : cases) {
        AdCard card;
        card.secondsRemaining = remaining;
        EXPECT_EQ(OverlayBuilder::CountdownSeconds(card), shown) << remaining;
    }
}

TEST_F(OverlayTest, BannersSitAtTheirPositionWithTheirSize) {
    // 720 px tall is 540 dp at 4/3 px per dp: the full banner is 624 x 80, a smart one 1280 x 66.7.
    const float dp = 720.0f / 540.0f;
    struct Case {
        AdPosition position;
        AdSize size;
        Vec2 min;
    };
    const float fw = 468 * dp, fh = 60 * dp, sh = 50 * dp;
    const Case cases[] = {
        {AdPosition::Top, AdSize::Smart(), {0, 0}},
        {AdPosition::Bottom, AdSize::Smart(), {0, 720 - sh}},
        {AdPosition::TopLeft, AdSize::FullBanner(), {0, 0}},
        {AdPosition::TopRight, AdSize::FullBanner(), {1280 - fw, 0}},
        {AdPosition::BottomLeft, AdSize::FullBanner(), {0, 720 - fh}},
        {AdPosition::BottomRight, AdSize::FullBanner(), {1280 - fw, 720 - fh}},
        {AdPosition::Center, AdSize::FullBanner(), {(1280 - fw) / 2, (720 - fh) / 2}},
        {AdPosition::Bottom, AdSize::FullBanner(), {(1280 - fw) / 2, 720 - fh}},
    };
    for (const Case& c : cases) {
        BannerState banner{1, "unit", c.size, c.position};
        PixelRect r = OverlayBuilder::BannerRect(banner, Window);
        EXPECT_NEAR(r.min.x, c.min.x, 0.01f) << static_cast<int>(c.position);
        EXPECT_NEAR(r.min.y, c.min.y, 0.01f) << static_cast<int>(c.position);
        EXPECT_NEAR(r.width(), c.size.fullWidth ? 1280 : fw, 0.01f);
        EXPECT_NEAR(r.height(), c.size.fullWidth ? sh : fh, 0.01f);
        // The UI keeps clear exactly the band the banner is drawn in (none in the centre).
        UiSafeArea safe = BannerSafeArea({banner});
        if (c.position == AdPosition::Center) {
            EXPECT_EQ(safe, UiSafeArea{});
        } else if (r.min.y == 0) {
            EXPECT_NEAR(safe.top * 720, r.height(), 0.01f);
            EXPECT_EQ(safe.bottom, 0);
        } else {
            EXPECT_NEAR(safe.bottom * 720, r.height(), 0.01f);
            EXPECT_EQ(safe.top, 0);
        }
    }
    // Two banners at the bottom: the taller one's band.
    UiSafeArea both = BannerSafeArea(
        {{1, "a", AdSize::Smart(), AdPosition::Bottom}, {2, "b", AdSize::FullBanner(), AdPosition::BottomLeft}});
    EXPECT_NEAR(both.bottom * 720, fh, 0.01f);
    UiDrawList list;
    overlay.AddBanner(list, {1, "unit", AdSize::FullBanner(), AdPosition::BottomLeft}, Window);
    EXPECT_TRUE(HasText(list, "TEST AD"));
    // A banner wider than a small window is cut to the window.
    PixelRect narrow = OverlayBuilder::BannerRect({1, "unit", AdSize::FullBanner(), AdPosition::Top}, {400, 720});
    EXPECT_FLOAT_EQ(narrow.width(), 400);
}

TEST_F(OverlayTest, TheLoadingBarFillsWithTheProgress) {
    auto fillWidth = [&](float progress, std::string& label) {
        UiDrawList list;
        overlay.AddLoading(list, progress, Window);
        for (const auto& c : list)
            if (c.kind == UiDrawKind::Text) label = c.text;
        // Dim, bar, fill (when there is any), label.
        return list.size() == 4 ? list[2].width() : 0.0f;
    };
    std::string label;
    EXPECT_FLOAT_EQ(fillWidth(0.1f, label), 64);
    EXPECT_EQ(label, "Loading 10%");
    EXPECT_FLOAT_EQ(fillWidth(1.0f, label), 640);
    EXPECT_EQ(label, "Loading 100%");
    EXPECT_FLOAT_EQ(fillWidth(7.0f, label), 640);  // out of range: clamped
    EXPECT_FLOAT_EQ(fillWidth(-1.0f, label), 0);
    EXPECT_EQ(label, "Loading 0%");
}

// Hears how a fallback show ends.
struct ShowRecorder : FallbackShowListener, FallbackLoadListener, FallbackInitListener {
    std::vector<std::string> lines;
    void OnInitializationComplete() override {}
    void OnInitializationFailed(FallbackInitError, const std::string&) override {}
    void OnAdLoaded(const std::string& p) override { lines.push_back("loaded:" + p); }
    void OnAdFailedToLoad(const std::string&, FallbackLoadError, const std::string&) override {}
    void OnShowFailure(const std::string&, FallbackShowError, const std::string&) override {}
    void OnShowStart(const std::string& p) override { lines.push_back("start:" + p); }
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& p, ShowCompletion state) override {
        lines.push_back("complete:" + p + ":" + std::string(ShowCompletionName(state)));
    }
};

SDL_Event MouseButton(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    return e;
}

SDL_Event Finger(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = at.x / Window.x;
    e.tfinger.y = at.y / Window.y;
    return e;
}

Vec2 CloseButton() {
    PixelRect r = OverlayBuilder::LayoutCard(Window).close;
    return {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
}

// A scripted fallback network with its rewarded video on screen for `watched` seconds of a
// 3-second countdown (and the reward text given, else the placement's own), and the UI
// showing its card.
struct FallbackVideoOnScreen {
    SimulatedFallbackAdNetwork network;
    ShowRecorder listener;
    UiRenderer ui;

    FallbackVideoOnScreen(double watched, const char* rewardText = nullptr)
        : network([&] {
              FallbackAdBehaviour behaviour;
              behaviour.scripted = true;  // the ad waits for the player
              behaviour.placementDefaults.showSeconds = 3;
              if (rewardText) behaviour.placementDefaults.rewardText = rewardText;
              return behaviour;
          }()) {
        network.Initialize("game", true, &listener);
        network.Tick(0.1);
        network.Resolve("Rewarded_Android", std::nullopt);
        network.Load("Rewarded_Android", &listener);
        network.Tick(0.1);
        network.Show("Rewarded_Android", &listener);
        network.Tick(watched);
        ui.SetAdSource([this] {
            AdScreen s;
            s.fallback = &network;
            return s;
        });
    }
};

// Without a mouse: Enter, Space or Escape, or A or B on a gamepad, close the card once its
// button would.
TEST_F(DesktopFixture, AKeyOrGamepadButtonClosesTheCardOnceItMayClose) {
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_CONTROLLERBUTTONDOWN)}) {
        FallbackVideoOnScreen video(3.5);
        auto& [network, listener, ui] = video;
        ASSERT_TRUE(network.IsShowingFullScreen());
        SDL_Event press{};
        press.type = type;
        if (type == SDL_KEYDOWN)
            press.key.keysym.sym = SDLK_ESCAPE;
        else
            press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
        EXPECT_TRUE(ui.HandleEvent(press, engine, 1280, 720));
        network.Tick(0.1);
        EXPECT_FALSE(network.IsShowingFullScreen()) << (type == SDL_KEYDOWN ? "Escape" : "A");
        EXPECT_EQ(listener.lines.back(), "complete:Rewarded_Android:COMPLETED");
        EXPECT_FALSE(ui.HandleEvent(press, engine, 1280, 720)) << "no card: the press is the game's";
    }
}

// The card's close button on a real simulated network, clicked as the player would.
class CardCloseTest : public DesktopFixture {
protected:
    void Click(UiRenderer& ui, Vec2 at, bool expectTaken = true) {
        EXPECT_EQ(ui.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, at), engine, 1280, 720), expectTaken);
        EXPECT_EQ(ui.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, at), engine, 1280, 720), expectTaken);
    }
};

TEST_F(CardCloseTest, ClosingARewardedVideoAfterItsCountdownCompletesIt) {
    FallbackVideoOnScreen video(0.1, "1 video");
    auto& [network, listener, ui] = video;
    ASSERT_TRUE(network.IsShowingFullScreen());
    ASSERT_TRUE(ui.ShowingCard());
    EXPECT_EQ(ui.ShowingCard()->rewardText, "1 video");
    UiDrawList frame = ui.BuildFrame(engine, Window);
    EXPECT_TRUE(HasText(frame, "TEST AD"));

    // While it counts down the button does nothing, but the card keeps every click from the game.
    Click(ui, CloseButton());
    Click(ui, {10, 10});
    network.Tick(0.1);
    EXPECT_TRUE(network.IsShowingFullScreen());
    // Keys are the card's while it covers the game (a back key must not reach the paused
    // menu), and close it no sooner than the button; their releases pass, so none stays held.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    EXPECT_TRUE(ui.HandleEvent(key, engine, 1280, 720));
    network.Tick(0.1);
    EXPECT_TRUE(network.IsShowingFullScreen()) << "still counting down";
    key.type = SDL_KEYUP;
    EXPECT_FALSE(ui.HandleEvent(key, engine, 1280, 720));

    network.Tick(3.0);
    ASSERT_TRUE(network.IsShowingFullScreen()) << "scripted, the ad waits to be closed";
    // Pressing and then leaving the button before release does not close it.
    ui.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, CloseButton()), engine, 1280, 720);
    ui.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, {10, 10}), engine, 1280, 720);
    EXPECT_TRUE(network.IsShowingFullScreen());

    Click(ui, CloseButton());
    network.Tick(0.1);
    EXPECT_FALSE(network.IsShowingFullScreen());
    EXPECT_EQ(listener.lines.back(), "complete:Rewarded_Android:COMPLETED");
    // The card is gone: the next click is the game's again.
    ui.BuildFrame(engine, Window);
    Click(ui, CloseButton(), false);
}

TEST_F(CardCloseTest, ATouchClosesAMainNetworkVideoAndItsRewardArrives) {
    MainAdBehaviour behaviour;
    behaviour.scripted = true;
    behaviour.For(AdFormat::Rewarded).showSeconds = 2;
    behaviour.For(AdFormat::Rewarded).rewardType = "coins";
    behaviour.For(AdFormat::Rewarded).rewardAmount = 50;
    SimulatedMainAdNetwork network(behaviour);
    network.Initialize([](const InitializationStatus&) {});
    auto ad = network.CreateRewarded("unit-r");
    network.Simulation().Resolve(AdFormat::Rewarded, LoadOutcome::Fill());
    ad->Load({});
    network.Tick(0.1);
    network.WaitIdle();
    ASSERT_TRUE(ad->IsLoaded());
    std::atomic<int> rewards{0};
    ad->Show([&](const Reward&) { ++rewards; });
    network.Tick(0.1);
    network.WaitIdle();

    UiRenderer ui;
    ui.SetAdSource([&] {
        AdScreen s;
        s.main = &network;
        return s;
    });
    auto card = ui.ShowingCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->network, "Korva");
    EXPECT_EQ(card->rewardText, "50 coins");

    network.Tick(2.0);
    network.WaitIdle();
    // A touch comes as finger events and as mouse events made from them: one close only.
    EXPECT_TRUE(ui.HandleEvent(Finger(SDL_FINGERDOWN, CloseButton()), engine, 1280, 720));
    SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, CloseButton());
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(ui.HandleEvent(fromTouch, engine, 1280, 720));
    EXPECT_TRUE(ui.HandleEvent(Finger(SDL_FINGERUP, CloseButton()), engine, 1280, 720));
    fromTouch.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(ui.HandleEvent(fromTouch, engine, 1280, 720)) << "the rest of the closing touch stays with the card";
    network.Tick(0.1);
    network.WaitIdle();
    EXPECT_FALSE(network.IsShowingFullScreen());
    EXPECT_EQ(rewards.load(), 1);
}

TEST_F(CardCloseTest, WithoutAdsTheUiTakesNoEvents) {
    UiRenderer ui;
    Click(ui, CloseButton(), false);
    ui.SetAdSource([] { return AdScreen{}; });
    Click(ui, CloseButton(), false);
    EXPECT_FALSE(ui.ShowingCard());
}

}  // namespace
}  // namespace hw::test
