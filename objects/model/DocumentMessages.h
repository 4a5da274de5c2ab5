#pragma once
// Messages the label document sends to the main frame. Kept with the model
// so that the dialogs of framework/, which listen for them, need not include
// the document layer above them.
#include "platform/core/WinTypes.h"

constexpr UINT WM_VRN_DOCUMENT_EMPTIED = 0x806A;
constexpr UINT WM_VRN_LINK_MODE_CHANGED = 0x8066;
