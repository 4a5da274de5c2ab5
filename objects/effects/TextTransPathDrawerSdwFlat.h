#pragma once
// The flat shadow: the text moved by the shadow offset (dy upward) in the
// shadow colour, under the text.
#include "objects/effects/TextTransPathDrawer.h"

class CTextTransPathDrawerSdwFlat : public CTextTransPathDrawer {
public:
    bool BeginOutline(CTextOutline& outline) override;
    bool EndOutline(CTextOutline& outline) override;
};
