/*
 * Turns the player's age and consent choice into two stored integers, and those integers into the
 * privacy settings that both ad networks receive. Stored checks the saved pair, FormOf maps it to
 * a form, and Form and FormText serve a cached copy until the saved values change. On the panel
 * path CheckAge stores a child or teen answer itself, while an adult's answer is stored by
 * AcceptConsent or RejectConsent. On the settings path ChangeAgeBand and ChangeConsent store first
 * and then call ApplyPrivacy, which reads the answer back from the prefs.
 */
#include "ads/AdsConsent.h"

#include <cstdio>

#include "ads/AdServices.h"
#include "ads/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
// The age as the label shows it: a whole number without decimals, otherwise up to seven
// significant digits.
std::string FormatAge(float value) {
    // Seven significant digits keep the text far below 32 characters, even with a sign and an
    // exponent; 13 gives "13" and 12.5 gives "12.5".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

const char* TagText(ChildDirectedTag tag) {
    switch (tag) {
        case ChildDirectedTag::True:
            return "true";
        case ChildDirectedTag::False:
            return "false";
        case ChildDirectedTag::Unspecified:
            break;
    }
    return "unspecified";
}
}  // namespace

// The word "keyword" marks a personalised form, not the keyword itself, and appears even when the
// manager's keyword is empty.
std::string PrivacyForm::MainText() const {
    return std::string("child-directed ") + TagText(childDirected) + (personalised ? ", keyword" : ", npa=1");
}

// An adult's refusal reads "gdpr consent=false; privacy consent=true".
std::string PrivacyForm::FallbackText() const {
    std::string out;
    for (const ConsentMetaData& m : fallbackMetaData) {
        if (!out.empty()) out += "; ";
        out += m.category + " " + m.key + "=" + m.value;
    }
    return out.empty() ? "no consent metadata" : out;
}

// Each limit belongs to the band above it: 12.9 is Child, 13 and 15.9 are Teen, 16 is Adult.
AgeBand AdsConsent::BandOf(float age) {
    if (age < 13) return AgeBand::Child;
    if (age < 16) return AgeBand::Teen;
    return AgeBand::Adult;
}

std::optional<AdsConsent::Answer> AdsConsent::Stored(const PrefsStore& prefs, Log* log) {
    const bool hasConsent = prefs.HasKey(ConsentKey);
    const bool hasBand = prefs.HasKey(AgeBandKey);
    if (!hasConsent && !hasBand) return std::nullopt;  // never asked
    // Lets each check below report and return no answer in one statement. Without a log it stays
    // silent, which is how Current calls it when the form is rebuilt.
    auto refuse = [&](const std::string& why) -> std::optional<Answer> {
        if (log)
            log->Warn("privacy: " + why +
                      "; every ad request carries the most restrictive form until the age question is answered again");
        return std::nullopt;
    };
    // The default -1 lies outside both accepted ranges, so a missing value can never pass for an
    // answer.
    const int consent = prefs.GetInt(ConsentKey, -1);
    const int band = prefs.GetInt(AgeBandKey, -1);
    if (!hasBand) return refuse("the saved answer has no age band (a save from an earlier version)");
    if (band < static_cast<int>(AgeBand::Child) || band > static_cast<int>(AgeBand::Adult))
        return refuse("the saved age band " + std::to_string(band) + " is out of range (1 to 3)");
    if (!hasConsent) return refuse("the saved answer has an age band but no consent");
    if (consent != 0 && consent != 1) return refuse("the saved consent " + std::to_string(consent) + " is not 0 or 1");
    const Answer answer{static_cast<AgeBand>(band), consent == 1};
    // A contradictory pair such as band 2 with consent 1 is refused as a whole, not lowered to
    // consent 0, because neither value can then be relied on.
    if (answer.consent && answer.band != AgeBand::Adult)
        return refuse("the saved consent comes with an age band under 16");
    return answer;
}

// Consent is dropped for the younger bands: {Teen, true} is saved as band 2, consent 0. Store
// therefore never writes the pair that Stored refuses.
void AdsConsent::Store(PrefsStore& prefs, Answer answer) {
    prefs.SetInt(AgeBandKey, static_cast<int>(answer.band));
    prefs.SetInt(ConsentKey, answer.band == AgeBand::Adult && answer.consent ? 1 : 0);
}

PrivacyForm AdsConsent::FormOf(const std::optional<Answer>& answer) {
    PrivacyForm form;
    // The form's own defaults already say child-directed and not personalised, so only the
    // fallback metadata has to be filled in here.
    if (!answer) {
        form.fallbackMetaData = {{"gdpr", "consent", "false"}, {"privacy", "consent", "false"}};
        return form;
    }
    switch (answer->band) {
        case AgeBand::Child:
        case AgeBand::Teen:
            // Child and Teen differ only in this tag; neither is personalised, and both send the
            // same metadata.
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
        case AgeBand::Child:
            return "under 13";
        case AgeBand::Teen:
            return "13 to 15";
        case AgeBand::Adult:
            break;
    }
    return answer->consent ? "16 or over, personalised ads" : "16 or over, ads not personalised";
}

// --- The question and the choices of a run ----------------------------------------------

RequestConfiguration AdsConsent::StartConfiguration() const {
    RequestConfiguration configuration;
    configuration.childDirected = Form().childDirected;
    configuration.testDeviceIds.push_back(std::string(SimulatorTestDevice));
    if (!ads.testDeviceId.empty()) configuration.testDeviceIds.push_back(ads.testDeviceId);
    return configuration;
}

// A personalised form with an empty manager keyword gives a request with neither a keyword nor
// "npa".
AdRequest AdsConsent::CreateAdRequest() const {
    AdRequest request;
    if (Form().personalised) {
        if (!ads.keyword.empty()) request.keywords.push_back(ads.keyword);
    } else {
        request.extras["npa"] = "1";
    }
    return request;
}

// Changes the label only; the age is read from the slider again in CheckAge, and nothing is stored
// before that.
void AdsConsent::OnAgeChange() {
    if (!ads.AgeSlider || !ads.AgeValue) {
        ads.engine().log.Error("AdsManager: the age slider or its label is not bound");
        return;
    }
    ads.AgeValue->text = FormatAge(ads.AgeSlider->value()) + " Years Old";
}

void AdsConsent::CheckAge() {
    Engine& e = ads.engine();
    if (!ads.AgeSlider) {
        e.log.Error("AdsManager: no age slider (AgeSlider) to read the age from");
        return;
    }
    const AgeBand band = BandOf(ads.AgeSlider->value());
    RequestConfiguration configuration;  // replaces the start-up one, test devices included
    if (band == AgeBand::Child) {
        Store(e.prefs, {AgeBand::Child, false});
        configuration.childDirected = ChildDirectedTag::True;
        if (ads.services) ads.services->Main().SetRequestConfiguration(configuration);
    } else {
        configuration.childDirected = ChildDirectedTag::False;
        if (ads.services) ads.services->Main().SetRequestConfiguration(configuration);
        if (band == AgeBand::Adult) {
            // The answer now comes from the consent popup.
            if (ads.adsConcentPopup)
                ads.adsConcentPopup->SetActive(true);
            else
                e.log.Error("AdsManager: no consent popup (adsConcentPopup) to ask");
            // Nothing is stored for an adult yet, so until the popup is answered Stored still
            // returns what it did before. The fallback metadata and the next scene wait for that
            // answer too.
            return;
        }
        Store(e.prefs, {AgeBand::Teen, false});
    }
    // Reached by Child and Teen only; this is the same metadata FormOf gives for both bands.
    SendFallbackMetaData({{"privacy", "consent", "false"}});
    ads.LoadNextScene();
}

// The choice must be stored before SetConsent runs, because SetConsent takes no argument and reads
// it back from the prefs.
void AdsConsent::AcceptConsent() {
    Store(ads.engine().prefs, {AgeBand::Adult, true});
    ads.gameObject()->SetActive(true);
    ads.LoadNextScene();
    SetConsent();
}

// A refusal is a full answer, saved as band 3 with consent 0, so Stored returns it and does not
// treat the player as never asked.
void AdsConsent::RejectConsent() {
    Store(ads.engine().prefs, {AgeBand::Adult, false});
    ads.gameObject()->SetActive(true);
    ads.LoadNextScene();
    SetConsent();
}

// A missing consent key counts as a refusal. The two metadata lists repeat the adult cases of
// FormOf, so a change to one belongs in the other as well. They are sent before InitializeAds and
// before the loads that follow.
void AdsConsent::SetConsent() {
    const int consent = ads.engine().prefs.GetInt(ConsentKey, 0);
    if (consent == 1)
        SendFallbackMetaData({{"gdpr", "consent", "true"}});
    else
        SendFallbackMetaData({{"gdpr", "consent", "false"}, {"privacy", "consent", "true"}});
    ads.InitializeAds();
    // Both loads are named by strings, so the compiler does not notice when a method is renamed.
    ads.Invoke("LoadAdInterstitial", 10);
    ads.Invoke("LoadAdRewarded", 10);
}

void AdsConsent::ChangeAgeBand(int band) {
    Engine& e = ads.engine();
    if (band < static_cast<int>(AgeBand::Child) || band > static_cast<int>(AgeBand::Adult)) {
        e.log.Error("privacy: no age band " + std::to_string(band) + " (1 under 13, 2 from 13 to 15, 3 from 16)");
        return;
    }
    // Read before Store overwrites it. Going from 3 with consent to 2 and back to 3 ends without
    // consent, because the answer before the last step was Teen; ChangeConsent has to give it
    // again.
    const std::optional<AdsConsent::Answer> before = Stored(e.prefs);
    AdsConsent::Answer answer{static_cast<AgeBand>(band), false};
    // Still 16 or over: the consent given or refused before stands until changed.
    if (answer.band == AgeBand::Adult && before && before->band == AgeBand::Adult) answer.consent = before->consent;
    Store(e.prefs, answer);
    ApplyPrivacy();
}

void AdsConsent::ChangeConsent(bool give) {
    Engine& e = ads.engine();
    const std::optional<AdsConsent::Answer> before = Stored(e.prefs);
    // Having no sound answer is handled like being under 16: a warning, with the save and both
    // networks left alone.
    if (!before || before->band != AgeBand::Adult) {
        e.log.Warn("privacy: consent is asked only from players of 16 or over; nothing changed");
        return;
    }
    Store(e.prefs, {AgeBand::Adult, give});
    ApplyPrivacy();
}

std::string AdsConsent::DescribePrivacy() const { return Describe(Stored(ads.engine().prefs)); }

// True for an adult whether consent was given or refused.
bool AdsConsent::AsksConsent() const {
    const std::optional<AdsConsent::Answer> answer = Stored(ads.engine().prefs);
    return answer && answer->band == AgeBand::Adult;
}

// Must run after Store: Form compares the prefs with its cache and rebuilds here, and
// StartConfiguration then finds the new form ready.
void AdsConsent::ApplyPrivacy() {
    Engine& e = ads.engine();
    const PrivacyForm& form = Form();
    // The next request on either network carries the new form.
    if (ads.services) ads.services->Main().SetRequestConfiguration(StartConfiguration());
    SendFallbackMetaData(form.fallbackMetaData);
    e.log.Info("privacy: now " + Describe(Stored(e.prefs)) + " (" + form.MainText() + "; " + form.FallbackText() + ")");
}

void AdsConsent::Refresh() const {
    const PrefsStore& prefs = ads.engine().prefs;
    // The two flags keep a missing key apart from a stored -1, which would otherwise look the
    // same.
    const StoredValues now{prefs.HasKey(ConsentKey), prefs.HasKey(AgeBandKey), prefs.GetInt(ConsentKey, -1),
                           prefs.GetInt(AgeBandKey, -1)};
    // An empty formFrom equals no value, so the first call always builds the form.
    if (formFrom == now) return;
    form = Current(prefs);
    formText = form.MainText();
    formFrom = now;
}

const PrivacyForm& AdsConsent::Form() const {
    Refresh();
    return form;
}

const std::string& AdsConsent::FormText() const {
    Refresh();
    return formText;
}

void AdsConsent::SendFallbackMetaData(const std::vector<ConsentMetaData>& metaData) {
    // Recorded before the services check, so FallbackForm reports the latest metadata even when
    // there is no network to send it to.
    fallbackConsent = metaData;
    // A temporary form, used only for its text formatting.
    PrivacyForm told;
    told.fallbackMetaData = fallbackConsent;
    fallbackText = told.FallbackText();
    if (!ads.services) return;
    for (const ConsentMetaData& m : metaData) ads.services->Fallback().SetMetaData(m.category, m.key, m.value);
}

// A panel or popup that is not bound counts as not shown.
bool AdsConsent::QuestionOnScreen() const {
    return (ads.AgeConsent && ads.AgeConsent->activeInHierarchy()) ||
           (ads.adsConcentPopup && ads.adsConcentPopup->activeInHierarchy());
}

}  // namespace hw
