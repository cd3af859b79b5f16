#pragma once
// The program's resources: the string table, the menu, the accelerators, the toolbar, the
// About dialog, the version information and the embedded toolbar bitmap and icon. Linking
// them registers them with the framework; TavrelResources() names them for whoever wants
// to register them again (tools, tests that swap resources).

#include "framework/core/resources.h"

const AFX_RESOURCE_MODULE& TavrelResources();
