#include "APP/panes/PropViews.h"

IMPLEMENT_DYNCREATE(CPrintPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CLinkTextPropView, CVRNPropertyView)
