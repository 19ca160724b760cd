// The program's compiled-in resources: dialog templates, the interval list data, the string
// table, the icon and the logo. Plain data; the framework builds windows from it.
#pragma once

#include "platform/framework/DialogTemplate.h"

// Every resource of the program, to hand to fw::RegisterResources() before the first dialog.
const fw::ResourceTable& MonitorResources();

// The same for the demo, whose window and About box say that it shows a simulated board.
const fw::ResourceTable& DemoResources();
