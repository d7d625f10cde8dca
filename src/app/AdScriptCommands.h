#pragma once

namespace hw {

class ScriptCommandTable;

// The ad commands of the scenario language. Call after the core commands.
//
//   ads mode scripted|automatic            loads wait for a script, or answer by themselves
//   ads main FORMAT fill|nofill|error KIND decides the next main-network load of FORMAT
//   ads fallback PLACEMENT fill|nofill|error KIND
//   ads finish completed|skipped           ends the full-screen ad on screen
//
// and the `expect ads` forms of expect:
//
//   expect ads main last-request [FORMAT] has|lacks npa=1|npa|keyword=TEXT|keyword
//   expect ads main requests|shows FORMAT OP N
//   expect ads main child-directed unspecified|false|true
//   expect ads fallback metadata == "gdpr/consent=true; privacy/consent=true"
//   expect ads fallback loads|shows PLACEMENT OP N
//   expect ads showing true|false
//
// FORMAT: banner, interstitial, rewarded, rewardedInterstitial, appOpen. Each decision runs
// one frame so its answer has landed when the next line runs. A restart boots the networks
// from the settings again, so a scripted run says `ads mode scripted` after it too.
void AddAdScriptCommands(ScriptCommandTable& table);

}  // namespace hw
