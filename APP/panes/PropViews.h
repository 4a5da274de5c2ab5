#pragma once
// The left panes of the guide steps: each is a property view hosting the
// step's object dialog. The frame's step table names them from here.
#include "APP/panes/FigurePane.h"
#include "APP/panes/LayoutPane.h"
#include "APP/panes/LinkTextPane.h"
#include "APP/panes/PicturePane.h"
#include "APP/panes/PrintPane.h"
#include "APP/panes/TemplatePane.h"
#include "APP/panes/TextPropView.h"
#include "framework/views/VRNPropertyView.h"
