#pragma once
// The desktop UI drawing and sound tests read the widgets they draw and play as the UI's draw
// tests do (platform/ui/UiTestSupport.h).
#include "platform/ui/UiTestSupport.h"

namespace hw::test {

using DesktopFixture = UiDrawFixture;

}  // namespace hw::test
