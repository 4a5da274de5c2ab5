#include "APP/panes/PropViews.h"

IMPLEMENT_DYNCREATE(CTextPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CPicturePropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CFigurePropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CPrintPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CLinkTextPropView, CVRNPropertyView)
