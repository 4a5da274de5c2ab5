/*
 * Gives CPrintPropView the run-time class data for creating it dynamically.
 */
#include "APP/panes/PropViews.h"

IMPLEMENT_DYNCREATE(CPrintPropView, CVRNPropertyView)
