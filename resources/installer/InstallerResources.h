#pragma once
#include "platform/ui/ResourceTypes.h"

// Installer's compiled resources (installer.rc); the program registers them at start.
const ResourceModule& InstallerResourceModule();
