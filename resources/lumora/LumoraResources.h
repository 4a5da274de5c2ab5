#pragma once
#include "platform/ui/ResourceTypes.h"

// Lumora's compiled resources (lumora.rc); the program registers them at start.
const ResourceModule& LumoraResourceModule();
