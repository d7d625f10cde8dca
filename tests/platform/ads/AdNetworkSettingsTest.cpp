/*
 * Checks how a JSON object is turned into the simulated behaviour of two ad networks, main and
 * fallback. FromJson fills a settings object passed by reference and returns an error text, which
 * is empty on success. Values come in layers: built-in defaults, then keys shared by a whole
 * network, then the block of one format or placement, and For returns the merged result. The
 * accepting tests read that result back, while a table of bad inputs pins the error text and
 * checks that a failed read changes nothing in the settings.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hw {
namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;

TEST(AdNetworkSettings, AnEmptyObjectGivesTheDefaults) {
    AdNetworkSettings s;
    ASSERT_EQ(AdNetworkSettings::FromJson(Json::object(), s), "");
    EXPECT_FALSE(s.main.scripted);
    EXPECT_TRUE(s.main.initCompletes);
    // Walks the stored formats directly, so a format added later is held to the same defaults.
    for (const auto& f : s.main.formats) {
        EXPECT_TRUE(f.fill);
        EXPECT_DOUBLE_EQ(f.latency, 0.5);
        EXPECT_EQ(f.ends, AdShowEnd::Completed);
        EXPECT_FALSE(f.showError);
    }
    // Placement names are free text, so For must answer for a name that was never configured, here
    // with the defaults.
    EXPECT_TRUE(s.fallback.For("anything").fill);
    EXPECT_EQ(s.fallback.For("anything").ends, ShowCompletion::Completed);
}

// Most values differ from their defaults, so a key that is accepted but not stored fails here.
// Some keys sit beside the blocks and some inside them, which exercises both layers.
TEST(AdNetworkSettings, ReadsEveryKeyOfBothNetworks) {
    Json j = Json::parse(R"({
      "main": {
        "mode": "scripted", "initLatency": 2, "initCompletes": false,
        "inspectorError": "network", "inspectorSeconds": 3, "currency": "EUR",
        "showSeconds": 7,
        "formats": {
          "interstitial": { "fill": false, "error": "timeout", "latency": 1.5 },
          "rewarded": { "rewardType": "cash", "rewardAmount": 200, "ends": "skipped",
                        "showError": "alreadyShowing", "paidValue": 1500 }
        }
      },
      "fallback": {
        "mode": "scripted", "initLatency": 0.1, "initError": "AD_BLOCKER_DETECTED",
        "latency": 2,
        "placements": {
          "Rewarded_Android": { "fill": false, "error": "NO_FILL", "ends": "unknown",
                                "showError": "NO_CONNECTION", "showSeconds": 4, "rewardText": "200 cash" }
        }
      }
    })");
    AdNetworkSettings s;
    ASSERT_EQ(AdNetworkSettings::FromJson(j, s), "");

    EXPECT_TRUE(s.main.scripted);
    EXPECT_DOUBLE_EQ(s.main.initLatency, 2);
    EXPECT_FALSE(s.main.initCompletes);
    EXPECT_EQ(s.main.inspectorError, AdErrorCode::NetworkError);
    EXPECT_DOUBLE_EQ(s.main.inspectorSeconds, 3);
    EXPECT_EQ(s.main.currency, "EUR");
    const auto& inter = s.main.For(AdFormat::Interstitial);
    EXPECT_FALSE(inter.fill);
    EXPECT_EQ(inter.error, AdErrorCode::Timeout);
    EXPECT_DOUBLE_EQ(inter.latency, 1.5);
    EXPECT_DOUBLE_EQ(inter.showSeconds, 7);  // from the keys beside "formats"
    const auto& rewarded = s.main.For(AdFormat::Rewarded);
    EXPECT_EQ(rewarded.rewardType, "cash");
    EXPECT_DOUBLE_EQ(rewarded.rewardAmount, 200);
    EXPECT_EQ(rewarded.ends, AdShowEnd::Skipped);
    EXPECT_EQ(rewarded.showError, AdErrorCode::AlreadyShowing);
    EXPECT_EQ(rewarded.paidValue, 1500);
    // Banner has no block of its own: it takes the shared 7 seconds, and the interstitial's
    // "fill": false must not spill over to it.
    EXPECT_DOUBLE_EQ(s.main.For(AdFormat::Banner).showSeconds, 7);
    EXPECT_TRUE(s.main.For(AdFormat::Banner).fill);

    EXPECT_TRUE(s.fallback.scripted);
    EXPECT_DOUBLE_EQ(s.fallback.initLatency, 0.1);
    EXPECT_EQ(s.fallback.initError, FallbackInitError::AdBlockerDetected);
    const auto& placement = s.fallback.For("Rewarded_Android");
    EXPECT_FALSE(placement.fill);
    EXPECT_EQ(placement.error, FallbackLoadError::NoFill);
    EXPECT_DOUBLE_EQ(placement.latency, 2);  // from the shared keys
    EXPECT_EQ(placement.ends, ShowCompletion::Unknown);
    EXPECT_EQ(placement.showError, FallbackShowError::NoConnection);
    EXPECT_DOUBLE_EQ(placement.showSeconds, 4);
    EXPECT_EQ(placement.rewardText, "200 cash");
    // This placement is not listed, so it keeps the default fill but still gets the shared latency
    // of 2, not the built-in one.
    EXPECT_TRUE(s.fallback.For("Interstitial_Android").fill);
    EXPECT_DOUBLE_EQ(s.fallback.For("Interstitial_Android").latency, 2);
}

TEST(AdNetworkSettings, AFormatBlockOverridesTheSharedKeysWhateverTheirOrder) {
    // Keys are read in sorted order, so "latency" comes after "formats": it must still be
    // the shared value that the block overrides, not the other way round.
    AdNetworkSettings s;
    ASSERT_EQ(AdNetworkSettings::FromJson(
                  Json::parse(R"({"main": {"formats": {"rewarded": {"latency": 3}}, "latency": 1}})"), s),
              "");
    EXPECT_DOUBLE_EQ(s.main.For(AdFormat::Rewarded).latency, 3);
    // The interstitial has no block, so the shared 1 reaches it, while rewarded keeps its own 3.
    EXPECT_DOUBLE_EQ(s.main.For(AdFormat::Interstitial).latency, 1);
}

// Null differs from leaving the key out: banner's null removes the shared "internal" error, while
// rewarded, which says nothing, inherits it.
TEST(AdNetworkSettings, AShowErrorOfNullMeansNone) {
    AdNetworkSettings s;
    ASSERT_EQ(AdNetworkSettings::FromJson(
                  Json::parse(R"({"main": {"showError": "internal", "formats": {"banner": {"showError": null}}}})"), s),
              "");
    EXPECT_FALSE(s.main.For(AdFormat::Banner).showError);
    EXPECT_EQ(s.main.For(AdFormat::Rewarded).showError, AdErrorCode::Internal);
}

// One rejected input. The json text must itself be well formed, since the test parses it before
// FromJson sees it; only its content is wrong.
struct BadCase {
    const char* json;
    const char* path;    // the key the message must name
    const char* detail;  // and what it must say about it
};

class AdNetworkSettingsError : public ::testing::TestWithParam<BadCase> {};

TEST_P(AdNetworkSettingsError, NamesTheKeyAndLeavesTheSettingsAsTheyWere) {
    const BadCase& c = GetParam();
    AdNetworkSettings s;
    // Marker values, one in each network, that would show a partial write. The case with
    // "currency": "EUR" before "latncy" matters most: keys are read in sorted order, so a valid
    // currency is met before the bad key and must still not replace "kept".
    s.main.currency = "kept";
    s.fallback.initLatency = 9;
    std::string error;
    ASSERT_NO_THROW(error = AdNetworkSettings::FromJson(Json::parse(c.json), s));
    // The colon ends the path, so an error reported on a deeper key does not pass for its parent:
    // "adNetworks.main.mode:" does not contain "adNetworks.main:".
    EXPECT_THAT(error, HasSubstr(std::string(c.path) + ":"));
    EXPECT_THAT(error, HasSubstr(c.detail));
    EXPECT_EQ(s.main.currency, "kept");
    EXPECT_DOUBLE_EQ(s.fallback.initLatency, 9);
}

// Load errors and show errors have separate vocabularies: "notReady" is refused for "error" and
// "noFill" for "showError". Names are case-sensitive, as "no_fill" shows. "video" is an unknown
// format but an acceptable placement name, so its cases fail on a key further in. An empty
// placement name is reported on "placements" itself.
INSTANTIATE_TEST_SUITE_P(
    BadInput, AdNetworkSettingsError,
    ::testing::Values(
        BadCase{R"([1, 2])", "adNetworks", "expected an object"},
        BadCase{R"({"mian": {}})", "adNetworks.mian", "unknown key (known keys: main, fallback)"},
        BadCase{R"({"main": {"currency": "EUR", "latncy": 1}})", "adNetworks.main.latncy", "unknown key"},
        BadCase{R"({"main": {"mode": "manual"}})", "adNetworks.main.mode", "\"automatic\", \"scripted\""},
        BadCase{R"({"main": {"initLatency": "fast"}})", "adNetworks.main.initLatency", "got string \"fast\""},
        BadCase{R"({"main": {"initLatency": -1}})", "adNetworks.main.initLatency", "0 or more"},
        BadCase{R"({"main": {"initCompletes": 1}})", "adNetworks.main.initCompletes", "true or false"},
        BadCase{R"({"main": {"formats": []}})", "adNetworks.main.formats", "expected an object"},
        BadCase{R"({"main": {"formats": {"video": {}}}})", "adNetworks.main.formats.video", "unknown key"},
        BadCase{R"({"main": {"formats": {"banner": {"fill": "yes"}}}})", "adNetworks.main.formats.banner.fill",
                "true or false"},
        BadCase{R"({"main": {"formats": {"rewarded": {"error": "notReady"}}}})",
                "adNetworks.main.formats.rewarded.error", "\"noFill\""},
        BadCase{R"({"main": {"showError": "noFill"}})", "adNetworks.main.showError", "\"notReady\""},
        BadCase{R"({"main": {"formats": {"appOpen": {"ends": "done"}}}})", "adNetworks.main.formats.appOpen.ends",
                "\"completed\", \"skipped\""},
        BadCase{R"({"main": {"paidValue": 1.5}})", "adNetworks.main.paidValue", "whole number"},
        BadCase{R"({"main": {"rewardType": 5}})", "adNetworks.main.rewardType", "a text"},
        BadCase{R"({"fallback": {"initError": "BLOCKED"}})", "adNetworks.fallback.initError",
                "\"AD_BLOCKER_DETECTED\""},
        BadCase{R"({"fallback": {"error": "no_fill"}})", "adNetworks.fallback.error", "\"NO_FILL\""},
        BadCase{R"({"fallback": {"placements": {"video": {"showSeconds": null}}}})",
                "adNetworks.fallback.placements.video.showSeconds", "seconds"},
        BadCase{R"({"fallback": {"placements": {"": {}}}})", "adNetworks.fallback.placements", "cannot be empty"},
        BadCase{R"({"fallback": {"placements": {"video": {"rewardTxt": "x"}}}})",
                "adNetworks.fallback.placements.video.rewardTxt", "unknown key"}));

}  // namespace
}  // namespace hw
