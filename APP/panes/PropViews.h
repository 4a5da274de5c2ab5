#pragma once
// The left panes of the guide steps. Each is a property view hosting the
// step's object dialog; a pane whose dialog is not there yet shows the
// property view's empty face.
#include "APP/panes/TextPropView.h"
#include "APP/panes/FigurePane.h"
#include "APP/panes/PicturePane.h"
#include "APP/panes/LayoutPane.h"
#include "APP/panes/TemplatePane.h"
#include "APP/panes/LinkTextPane.h"
#include "framework/views/VRNPropertyView.h"

#define LUMORA_PROPERTY_PANE(name)                                                                 \
    class name : public CVRNPropertyView {                                                         \
        DECLARE_DYNCREATE(name)                                                                    \
    public:                                                                                        \
        name() = default;                                                                          \
    };

LUMORA_PROPERTY_PANE(CPrintPropView)

#undef LUMORA_PROPERTY_PANE
