#pragma once
// The editing views of the right column: the label view (one label face)
// and the sheet view (every label of one side). Both keep a zoom the frame
// remembers across step switches.
#include "APP/views/VRNFormView.h"
#include "APP/views/VRNLabelView.h"
