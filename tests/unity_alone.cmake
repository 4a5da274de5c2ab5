# Test files compiled on their own rather than in their program's batch
# (LUMORA_UNITY): each has a helper, fixture or constant in its anonymous
# namespace under a name that another file of the same program uses too.
# A file added to a program whose batch then fails to build with a
# redefinition goes here, or its names get a namespace of their own.
set(LUMORA_UNITY_ALONE
    APP/modal/ModalKeysTest.cpp
    APP/sheet/TemplatePaneTest.cpp
    APP/shell/program/StartupTest.cpp
    APP/windows/LinkWarnTest.cpp
    APP/windows/UnansweredQuestionTest.cpp
    framework/FrameBarsTest.cpp
    framework/GridsAndButtonsTest.cpp
    framework/MultiColListBoxTest.cpp
    framework/ObjListCtrlTest.cpp
    framework/PanelsTest.cpp
    framework/PickersTest.cpp
    objects/core/GeometryFunctionsTest.cpp
    objects/core/ObjParaBaseTest.cpp
    objects/pictures/PictureDrawTest.cpp
    objects/shapes/ShapeDrawerTest.cpp
    objects/shapes/ShapeObjectsTest.cpp
    objects/shapes/VisitorsTest.cpp
    objects/textobjects/TextFitTest.cpp
    online/RssTest.cpp
    online/UpdateTest.cpp
    platform/fonts/TextOutputTest.cpp
    platform/gdi/ScanlineFillTest.cpp
    platform/gdi/ThinPenTest.cpp
    symbols/barcode/ObjBarcodeTest.cpp
    symbols/drawers/QRDrawerTest.cpp)
list(TRANSFORM LUMORA_UNITY_ALONE PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
