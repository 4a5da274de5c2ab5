/*
 * Lets CVRNFormView be created at run time, with CVRNScrollView as base.
 */
#include "APP/views/EditViews.h"

IMPLEMENT_DYNCREATE(CVRNFormView, CVRNScrollView)
