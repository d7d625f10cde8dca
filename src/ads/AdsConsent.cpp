#include "ads/AdsConsent.h"

#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

namespace hw {

namespace {
const char* TagText(ChildDirectedTag tag) {
    switch (tag) {
        case ChildDirectedTag::True: return "true";
        case ChildDirectedTag::False: return "false";
        case ChildDirectedTag::Unspecified: break;
    }
    return "unspecified";
}
}  // namespace

std::string PrivacyForm::MainText() const {
    return std::string("child-directed ") + TagText(childDirected) + (personalised ? ", keyword" : ", npa=1");
}

std::string PrivacyForm::FallbackText() const {
    std::string out;
    for (const ConsentMetaData& m : fallbackMetaData) {
        if (!out.empty()) out += "; ";
        out += m.category + " " + m.key + "=" + m.value;
    }
    return out.empty() ? "no consent metadata" : out;
}

AgeBand AdsConsent::BandOf(float age) {
    if (age < 13) return AgeBand::Child;
    if (age < 16) return AgeBand::Teen;
    return AgeBand::Adult;
}

std::optional<AdsConsent::Answer> AdsConsent::Stored(const PrefsStore& prefs, Log* log) {
    const bool hasConsent = prefs.HasKey(ConsentKey);
    const bool hasBand = prefs.HasKey(AgeBandKey);
    if (!hasConsent && !hasBand) return std::nullopt;   // never asked
    auto refuse = [&](const std::string& why) -> std::optional<Answer> {
        if (log)
            log->Warn("privacy: " + why +
                      "; every ad request carries the most restrictive form until the age question is answered again");
        return std::nullopt;
    };
    const int consent = prefs.GetInt(ConsentKey, -1);
    const int band = prefs.GetInt(AgeBandKey, -1);
    if (!hasBand) return refuse("the saved answer has no age band (a save from an earlier version)");
    if (band < static_cast<int>(AgeBand::Child) || band > static_cast<int>(AgeBand::Adult))
        return refuse("the saved age band " + std::to_string(band) + " is out of range (1 to 3)");
    if (!hasConsent) return refuse("the saved answer has an age band but no consent");
    if (consent != 0 && consent != 1) return refuse("the saved consent " + std::to_string(consent) + " is not 0 or 1");
    const Answer answer{static_cast<AgeBand>(band), consent == 1};
    if (answer.consent && answer.band != AgeBand::Adult)
        return refuse("the saved consent comes with an age band under 16");
    return answer;
}

void AdsConsent::Store(PrefsStore& prefs, Answer answer) {
    prefs.SetInt(AgeBandKey, static_cast<int>(answer.band));
    prefs.SetInt(ConsentKey, answer.band == AgeBand::Adult && answer.consent ? 1 : 0);
}

PrivacyForm AdsConsent::FormOf(const std::optional<Answer>& answer) {
    PrivacyForm form;
    if (!answer) {
        form.fallbackMetaData = {{"gdpr", "consent", "false"}, {"privacy", "consent", "false"}};
        return form;
    }
    switch (answer->band) {
        case AgeBand::Child:
        case AgeBand::Teen:
            form.childDirected = answer->band == AgeBand::Child ? ChildDirectedTag::True : ChildDirectedTag::False;
            form.fallbackMetaData = {{"privacy", "consent", "false"}};
            break;
        case AgeBand::Adult:
            form.childDirected = ChildDirectedTag::False;
            form.personalised = answer->consent;
            if (answer->consent)
                form.fallbackMetaData = {{"gdpr", "consent", "true"}};
            else
                form.fallbackMetaData = {{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}};
            break;
    }
    return form;
}

std::string AdsConsent::Describe(const std::optional<Answer>& answer) {
    if (!answer) return "not answered";
    switch (answer->band) {
        case AgeBand::Child: return "under 13";
        case AgeBand::Teen: return "13 to 15";
        case AgeBand::Adult: break;
    }
    return answer->consent ? "16 or over, personalised ads" : "16 or over, ads not personalised";
}

}  // namespace hw
