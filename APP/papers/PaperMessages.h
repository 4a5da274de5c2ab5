#pragma once
// Message boxes of the paper dialogs whose string carries "%1".
#include <string>

#include "platform/core/WinTypes.h"

// Shows string id with its first "%1" replaced by the value (the string id
// stays with the box, so a script sees which message it was).
int ShowPaperMessage(UINT stringId, const std::string& value, UINT type);
