// host/verbs.h: the script commands that capture the screen and move the mouse.
#pragma once

#include "host/script.h"
#include "platform/pc.h"

namespace host {

// screenshot FILE.png, textdump FILE [attrs]
void AddCaptureVerbs(VerbTable& verbs, platform::VirtualPc& vpc);
// mouse move X Y, mouse down|up|click left|right
void AddMouseVerbs(VerbTable& verbs, platform::VirtualPc& vpc);

}  // namespace host
