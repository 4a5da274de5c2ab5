#include "APP/panes/PropViews.h"

IMPLEMENT_DYNCREATE(CLinkTextPropView, CVRNPropertyView)
