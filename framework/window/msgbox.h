#pragma once
// Message boxes: declared with the framework's core services.
#include "framework/core/msgbox.h"
