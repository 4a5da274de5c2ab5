// The drawers show the program's own messages: its strings are registered
// for the whole test program, as the program does at start.
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {
const ScopedResourceModule kLumora(LumoraResourceModule());
} // namespace
