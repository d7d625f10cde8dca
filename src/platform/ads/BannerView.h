#pragma once
#include <cstdint>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace hw {

// A main-network banner. Created by the network for a unit, a size and a position; once
// loaded it appears on screen by itself. Its events fire on the network's thread, so a
// handler should only record and post to the main-thread executor. After Destroy (or once
// the last reference is dropped) none of its events fire again.
class BannerView {
public:
    virtual ~BannerView() = default;

    AdEvent<> Loaded;                      // the banner has an ad and is on screen
    AdEvent<const AdError&> FailedToLoad;  // the load failed; nothing is retried
    AdEvent<> Opened;                      // the player tapped it and its page opened
    AdEvent<> Closed;                      // the player came back from its page
    AdEvent<> Impression;                  // it was seen
    AdEvent<> Clicked;                     // the player tapped it
    AdEvent<const AdValue&> Paid;          // revenue for an impression

    // Requests an ad for the banner; the answer arrives later as Loaded or FailedToLoad.
    virtual void Load(const AdRequest& request) = 0;
    // Puts a hidden banner back on screen.
    virtual void Show() = 0;
    // Takes the banner off screen without releasing it.
    virtual void Hide() = 0;
    // Releases the banner; releasing twice does nothing.
    virtual void Destroy() = 0;

    // True once Destroy was called.
    virtual bool IsDestroyed() const = 0;
    // True while an ad is loaded and the banner is not hidden or released.
    virtual bool IsOnScreen() const = 0;
    // The network's id of this ad object, as in its recorded requests.
    virtual std::uint64_t Id() const = 0;
    // The unit identifier it was created for.
    virtual const std::string& UnitId() const = 0;
    // Its size.
    virtual AdSize Size() const = 0;
    // Its position.
    virtual AdPosition Position() const = 0;
};

}  // namespace hw
