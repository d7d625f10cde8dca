#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace hw {

class AdsManager;
class Log;
class PrefsStore;

// The player's age band, as the age question sorts it and the save keeps it ("ageBand").
enum class AgeBand { Child = 1, Teen = 2, Adult = 3 };  // below 13; 13 to 15; 16 and over

// One piece of consent metadata for the fallback network ("gdpr" / "consent" = "true").
struct ConsentMetaData {
    std::string category;
    std::string key;
    std::string value;

    bool operator==(const ConsentMetaData&) const = default;
};

// The privacy form every ad request of the run carries, on both networks.
struct PrivacyForm {
    ChildDirectedTag childDirected = ChildDirectedTag::True;
    bool personalised = false;                      // main network: the keyword instead of "npa" = "1"
    std::vector<ConsentMetaData> fallbackMetaData;  // what the fallback network is told

    bool operator==(const PrivacyForm&) const = default;
    // "child-directed true, npa=1" for the request log.
    std::string MainText() const;
    // "privacy consent=false" for the request log.
    std::string FallbackText() const;
};

// The stored answer to the age and consent question and the privacy form it stands for.
// "isConsentYes" keeps its meaning (1 consent given, 0 refused or under 16); "ageBand" tells
// the band the answer came from, so every start can apply it before the first request. A save
// without a sound answer (never asked, from before the band was kept, or a value out of range)
// gets the most restrictive form, and the question is asked again.
//
// As the ad manager's consent part it runs the question and the settings' choices: the age
// panel and consent popup, what each answer tells both networks, and the form of every
// main-network request.
class AdsConsent {
public:
    static constexpr const char* ConsentKey = "isConsentYes";
    static constexpr const char* AgeBandKey = "ageBand";

    struct Answer {
        AgeBand band = AgeBand::Child;
        bool consent = false;

        bool operator==(const Answer&) const = default;
    };

    // The band an age falls in.
    static AgeBand BandOf(float age);
    // The stored answer, none when there is no sound one. With a log, a stored value that
    // cannot stand is reported (name, value, and that the question is asked again).
    static std::optional<Answer> Stored(const PrefsStore& prefs, Log* log = nullptr);
    // Stores an answer: its band, and consent only for the band that may give it.
    static void Store(PrefsStore& prefs, Answer answer);
    // The form of an answer; the most restrictive without one.
    static PrivacyForm FormOf(const std::optional<Answer>& answer);
    // The form the stored answer stands for.
    static PrivacyForm Current(const PrefsStore& prefs) { return FormOf(Stored(prefs)); }
    // "16 or over, personalised ads" for the settings; "not answered" without an answer.
    static std::string Describe(const std::optional<Answer>& answer);

    explicit AdsConsent(AdsManager& ads) : ads(ads) {}

    // The main network's configuration for the stored answer, with the test devices.
    RequestConfiguration StartConfiguration() const;
    AdRequest CreateAdRequest() const;
    void OnAgeChange();
    void CheckAge();
    void AcceptConsent();
    void RejectConsent();
    void SetConsent();
    void ChangeAgeBand(int band);
    void ChangeConsent(bool give);
    std::string DescribePrivacy() const;
    bool AsksConsent() const;
    // The form the stored answer stands for, and its text for the request log ("child-directed
    // false, npa=1"). Built again only when the stored answer changes, so a request builds none.
    const PrivacyForm& Form() const;
    const std::string& FormText() const;
    // Puts the stored answer into force on both networks at once.
    void ApplyPrivacy();
    void SendFallbackMetaData(const std::vector<ConsentMetaData>& metaData);
    // True while the age panel or the consent popup is up.
    bool QuestionOnScreen() const;
    // What the fallback network was told last, for the request log.
    const std::string& FallbackForm() const { return fallbackText; }

private:
    // The stored values a form was built from.
    struct StoredValues {
        bool hasConsent = false;
        bool hasBand = false;
        int consent = 0;
        int band = 0;

        bool operator==(const StoredValues&) const = default;
    };
    // Builds the form and its text again when the stored values differ from those it stands for.
    void Refresh() const;

    AdsManager& ads;
    std::vector<ConsentMetaData> fallbackConsent;
    std::string fallbackText = PrivacyForm{}.FallbackText();  // of fallbackConsent
    mutable std::optional<StoredValues> formFrom;             // none until first asked
    mutable PrivacyForm form;
    mutable std::string formText;
};

}  // namespace hw
