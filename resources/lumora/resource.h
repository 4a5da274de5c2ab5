// Symbols shared by Lumora's resource scripts and its C++ code.
// Only #define lines count for the resource compiler.
#pragma once

#define IDS_LOG_FILE_NAME 999
// IDS_GDI_OBJECT_FAILED further down is also 879. A string table holds one text per number, so
// rewording the string changes the message for both names.
#define IDP_GDI_EXCEPTION 879
#define IDP_FILE_VERSION_DIFFERS 910
#define IDP_FORM_FILE_UNAVAILABLE 911
#define IDP_OUT_OF_PLACEABLE_AREA 917
// Shares 918 with IDS_OUT_OF_MEMORY, as 917 above is shared with IDP_OUT_OF_PLACEABLE_AREA_TEXT.
// Change such a pair together, or one of its users loads the wrong text.
#define IDP_OUT_OF_MEMORY 918
#define IDP_PONDEL32_MISSING 1003
// The same number as IDS_BARCODE_TOO_FEW_CHARACTERS in the symbols section.
#define IDP_BARCODE_TOO_FEW_CHARACTERS 2370
#define IDS_FORMS_CONVERTED 3290
#define IDP_FORM_NOT_CONVERTED 3291

// APP/app/VRNApp.cpp
#define ID_APP_ABOUT 57664
#define ID_HELP_FINDER_CMD 57667
// 57666 is 0xE142, inside the block from 0xE100 that MFC uses for its standard commands.
// ID_HELP_CONTENTS below is the same command under another name.
#define ID_HELP_INDEX_CMD 57666
#define ID_HELP_USING_CMD 57668
#define ID_CONTEXT_HELP_CMD 57669
#define ID_HELP_CMD 57670
#define ID_TOP_MENU 32862

// APP/app/OpenFiles.cpp
#define IDS_TEMPLATE_FOLDER 814
#define IDS_MATERIALS_FOLDER 815
#define IDS_TEMPLATE_FILE_FILTER 925
// ID_NEW_BY_PAPER in the frame's section is also 32775. The two names are one command, so they
// cannot both be case labels in one switch.
#define ID_PAPER_SELECT 32775
#define ID_NEW_BY_PURPOSE 32774

// APP/catalogs/WebSelectDlg.cpp
#define IDS_PICTURE_FILTER 835
#define IDP_CATALOGUE_NOT_SET 3960

// APP/frame/ENVFldSysDlg.h
#define IDD_ENV_FLD_SYS 154

// APP/frame/ENVSetupDlg.h
#define IDD_ENV_SETUP 167

// APP/frame/TopMenuDlg2.cpp
#define ID_HELP_CONTENTS 57666
#define IDS_TOP_MENU 857
#define IDS_NO_BACKGROUND 883
#define IDS_HOWTO_PAGE 802

// APP/frame/AutoUpdateCfgDlg.h
#define IDD_AUTOUPDATE_CFG 530
#define IDC_AUTOUPDATE_USE 2198

// APP/frame/ENVFldSysDlg.cpp
#define IDS_TOO_MANY_CHARACTERS 901
// The text pages reach the same string, 3410, through IDS_NOT_SHIFT_JIS_CHAR.
#define IDS_NOT_SHIFT_JIS 3410

// APP/frame/MainFrame.cpp:
// Commands of the frame (menu 100, the guide bar, the toolbar).
#define ID_ARRANGE 57649
#define ID_NEW_BY_PAPER 32775
#define ID_SYSTEM_FIELDS 32880
#define ID_VIEW_GUIDEBAR 32863
#define ID_ENV_SETUP 32933
#define ID_OPEN 57601
#define ID_HOMEPAGE 32771
#define ID_SUPPORT_PAGE 33011
#define ID_APP_HELP_CONTENTS 1248
#define ID_HELP_SEARCH 57667
#define ID_PAPER_CONVERT 124
#define ID_PAPER_INFO 35004
// Equal to ID_FILE_PRINT in the printing section, so whichever of the view and the frame is asked
// first and handles 57607 takes the command.
#define ID_PRINT_KEY 57607
#define ID_PRINT_DIRECT 57608
#define ID_VIEW_PAPER_GUIDE 33021
#define ID_VIEW_SETTING_GUIDE 33022
#define ID_ALWAYS_ON 33025
#define ID_LINK_ASSOCIATION 33045
#define ID_HELP_BUTTON 126
// The step commands do not form one run: 1844, 1846 and 1852 lie apart from 1993 to 1997. A range
// test over the steps would miss some or take in other commands.
#define ID_STEP_SHEET 1844
#define ID_STEP_BACKGROUND 1994
#define ID_STEP_TEXT 1995
#define ID_STEP_PICTURE 1996
#define ID_STEP_FIGURE 1997
#define ID_STEP_LAYOUT 1993
#define ID_STEP_PRINT 1846
#define ID_STEP_LINKTEXT 1852
#define ID_GUIDE_SAVE 1845
#define ID_GUIDE_MENU 1847
#define ID_GUIDE_EXIT 1848
// 1842 to 1848 are fully used: sheet to current, this one, the sheet step, save, the print step,
// menu and exit. A new guide command needs a number outside that run.
#define ID_SWALLOWED 1843
#define ID_SHEET_TO_CURRENT 1842
#define ID_FRAME_HELP 57670
#define ID_CONTEXT_HELP_MODE 57669
// Not the number of ID_HELP_FINDER_CMD: that one is 57667, which the frame calls ID_HELP_SEARCH,
// while this is 57671.
#define ID_FRAME_HELP_FINDER 57671
#define ID_SAVE_AS 57604
#define ID_EXIT 57665
// The document's ID_EDIT_UNDO has the same value, 57643, so both names stand for one command.
#define ID_UNDO 57643

// APP/frame/AboutDlg.h
#define IDD_ABOUTBOX 133
#define IDB_SPLASH 121

// APP/frame/ProgressWindows.h
#define IDD_MULTI_PROGRESS 7603

// APP/frame/TopMenuDlg2.h
#define IDD_TOP_MENU 7550
#define IDC_TOP_SEARCH 1355
#define IDC_TOP_NEWS 2368

// APP/views/VRNLabelViewTemplate.cpp
#define IDP_WRITE_FAILED 61698

// APP/views/VRNLabelViewCommands.cpp
#define IDS_NOTHING_SELECTED 990

// APP/views/ObjRenameDlg.h
#define IDD_OBJ_RENAME 461
// Equal to IDC_OBJECT_NAME of the property pages. Control ids need to differ only within one
// dialog, so the same number in separate templates does not clash.
#define IDC_OBJ_NAME 1665

// APP/views/VRNLabelView.h
#define ID_EDIT_DELETE 32777
#define ID_SELECT_ALL 32778
#define ID_SELECT_NONE 32779
#define ID_ROTATE_90 32800
#define ID_ROTATE_180 32801
#define ID_OBJ_PROPERTIES 32826
// Group, ungroup, lock, unlock and the four stacking commands run from 32865 to 32872 without a
// gap. ID_UNLOCK_ALL, at 33029, is outside the run.
#define ID_GROUP 32865
#define ID_UNGROUP 32866
#define ID_LOCK 32867
#define ID_UNLOCK 32868
#define ID_TO_FRONT 32869
#define ID_FORWARD 32870
#define ID_BACKWARD 32871
#define ID_TO_BACK 32872
#define ID_SNAP_TO_GRID 32879
#define ID_TURN_FACE 32961
#define ID_RENAME 32976
#define ID_GRID_SHOW 33024
#define ID_UNLOCK_ALL 33029
// Copy, cut and paste repeat the values of ID_COPY, ID_CUT and ID_PASTE in the sheet view's
// section. A menu item with one of these numbers therefore reaches whichever view handles it.
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637

// APP/views/VRNScrollView.h:
// Zoom commands of the view menu.
#define ID_ZOOM_IN 40001
#define ID_ZOOM_OUT 40002
// The fixed scales run downwards from 40003 for 500 to 40008 for 25. Their steps are uneven, so
// the percentage has to be looked up and cannot be worked out from the offset: 40005 is 100, but
// 40006 is 75.
#define ID_ZOOM_500 40003
#define ID_ZOOM_200 40004
#define ID_ZOOM_100 40005
#define ID_ZOOM_75 40006
#define ID_ZOOM_50 40007
#define ID_ZOOM_25 40008
#define ID_ZOOM_WHOLE 40009
#define ID_ZOOM_ANY 40010

// APP/views/VRNLabelViewClipboard.cpp
#define IDS_READ_FAILED 919
// Shares 1007 with IDP_PICTURE_UNREADABLE of the picture pane. IDS_PICTURE_UNREADABLE near the end
// is a different message, 3976, although its name differs in one letter only.
#define IDS_PICTURE_FAILED 1007

// APP/views/VRNFormView.cpp
#define IDS_LINK_ONLY_FIRST 850
#define IDS_LINK_PREVIEW 848
#define ID_CUT 57635
#define ID_COPY 57634
#define ID_PASTE 57637
#define ID_DELETE 32777
#define ID_NOTHING 32951
// 266 and 267 are also IDC_XFORM_APPLY and IDC_XFORM_LEAVE, listed below as cursor resources.
// Replacing either resource affects the transform tools too.
#define IDC_DRAG_COPY 266
#define IDC_DRAG_REFUSED 267

// APP/views/VRNLabelView.cpp
#define IDS_SELECTED_COUNT 824
#define IDM_SELECTION_POPUP 276
#define IDM_OBJECT_POPUP 277
#define ID_SAVE_AS_TEMPLATE 32957
#define ID_PROPERTIES 32826

// APP/views/VRNFormView.h:
// Commands of the sheet view (menu 425 and the sheet-layout pane).
#define ID_SHEET_COPY_ALL 32883
#define ID_SHEET_COPY_COLUMN 32884
#define ID_SHEET_COPY_ROW 32885
#define ID_SHEET_COPY 32886
#define ID_SHEET_PASTE 32887
#define ID_SHEET_DELETE 32888
#define ID_SHEET_DELETE_ALL 32889
// Stands apart from its neighbours: the other copy, paste and delete commands of the sheet run
// from 32883 to 32889, so a range test over them leaves this one out.
#define ID_SHEET_DELETE_OTHERS 130
#define ID_SHEET_RESELECT 32962
#define ID_SHEET_PAPER_INFO 32970

// APP/panes/PicturePane.h
#define IDD_PICTURE_PANE 7557
#define IDD_PICTURE_SELECT 7555
// 2022 is also IDC_TEXT_EDIT and IDC_PREVIEW_OPEN. Code that looks a control up by this number
// must ask the right window, or it gets a control of another kind.
#define IDC_FILE_OPEN 2022
// This and the next id equal IDC_LINK_BUTTON and IDC_LINK_COLUMN of the text pages, 2241 and 2242.
#define IDC_PICTURE_LINK_SETTINGS 2241
#define IDC_PICTURE_LINK_COLUMN 2242

// APP/panes/TemplatePane.cpp
#define IDS_BACKGROUND_FOLDER 820
#define IDS_TEMPLATE_PATTERN 839

// APP/panes/GraphTrimDlg.h
#define IDD_GRAPH_TRIM 310
#define IDC_TRIM_VIEW 1595
#define IDC_TRIM_ZOOM 1610
#define IDC_TRIM_UNDO 1525

// APP/panes/CircleTextPage.h
#define IDP_OUT_OF_PLACEABLE_AREA_TEXT 917
#define IDP_TEXT_WRAPS_ROUND 927
#define IDP_TEXT_NO_ROOM 928

// APP/panes/PrintPaneEasy.cpp
#define IDS_EASY_SETUP 862
#define IDS_PRESET_MAKER_CAPTION 864
#define IDS_DRIVER_MAKER_CAPTION 863
#define IDS_NO_EASY_SETUP 32950

// APP/panes/TextPages.h:
// Control ids of the text pages.
#define IDC_TEXT_EDIT 2022
#define IDC_TEXT_FONT 2023
#define IDC_TEXT_SIZE 2024
#define IDC_TEXT_AUTOSIZE 2025
#define IDC_TEXT_COLOR 2026
// From 2026 to 2033 each colour control is followed by its drop button: the drop id is the colour
// id plus 1, as in 2032 and 2033 for the shadow.
#define IDC_TEXT_COLOR_DROP 2027
#define IDC_UNDERLINE_COLOR 2028
#define IDC_UNDERLINE_COLOR_DROP 2029
#define IDC_EDGE_COLOR 2030
#define IDC_EDGE_COLOR_DROP 2031
#define IDC_SHADOW_COLOR 2032
#define IDC_SHADOW_COLOR_DROP 2033
#define IDC_ALIGN_LEFT 2034
#define IDC_ALIGN_CENTRE 2035
#define IDC_ALIGN_RIGHT 2036
#define IDC_BOLD 2037
#define IDC_ITALIC 2038
#define IDC_UNDERLINE 2039
#define IDC_EDGED 2040
#define IDC_SHADOW 2041
#define IDC_HORIZONTAL 2042
#define IDC_VERTICAL 2043
#define IDC_CHAR_SPACING 2044
#define IDC_LINE_SPACING 2045
// The spin ids are the ids of their spacing fields plus 2, not plus 1: 2044 goes with 2046, and
// 2045 with 2047.
#define IDC_CHAR_SPACING_SPIN 2046
#define IDC_LINE_SPACING_SPIN 2047
#define IDC_JUSTIFY 2048 // 内向き on the circle page
#define IDC_VALIGN_TOP 2050
#define IDC_VALIGN_MIDDLE 2051
#define IDC_VALIGN_BOTTOM 2052
#define IDC_LINK_BUTTON 2241
#define IDC_LINK_COLUMN 2242

// APP/panes/TextPages.h
#define IDS_TEXT_PROMPT 840
#define IDS_NOT_SHIFT_JIS_CHAR 3410

// APP/panes/QRCarrierDlgs.cpp
#define IDC_MAIL_BODY 2249

// APP/panes/SampleShapePage.h
#define IDD_SAMPLE_SHAPE 7583

// APP/panes/FigurePane.cpp
#define IDC_FILL_KIND_VIEW 1084
#define IDC_LINE_COLOR_BAR 1086
#define IDC_FILL_COLOR_BAR 1087
#define IDC_LINE_COLOR_DROP 1078
#define IDC_FIGURE_FILL_COLOR_DROP 1489
#define IDC_LINE_WIDTH_VIEW 1491
#define IDC_LINE_WIDTH_DROP 1492
#define IDC_FILL_KIND_DROP 1493
#define IDC_LINE_PATTERN 1572
#define IDC_KIND_LINE 1993
#define IDC_KIND_CURVE 1994
#define IDC_NO_FILL 2007
#define IDC_ARROW_NONE 2011
// 2012 has no name here, so the arrow choices cannot be listed from the names alone.
#define IDC_ARROW_BOTH 2013
#define IDC_ROUNDED 2014
#define IDC_ROUND_RATE 2255

// APP/panes/PicturePane.cpp
#define IDP_PICTURE_UNREADABLE 1007

// APP/panes/PicturePane.cpp
#define IDC_KEEP_ASPECT 2005
#define IDC_TRANSPARENT 2006
#define IDC_MIRROR_V 2007
// Lies between the two mirror ids, 2007 and 2009, so a range from one mirror control to the other
// would take this one in.
#define IDC_FAINT 2008
#define IDC_MIRROR_H 2009
#define IDC_TRIMMING 2193
#define IDC_MATERIALS 2020
#define IDC_MY_PICTURES 2021
#define IDC_SCAN 1853
#define IDC_MATERIAL_CATALOGUE 1986
#define IDP_NO_SCANNER 929

// APP/panes/SampleShapePage.cpp
#define IDS_METAFILE_FILTER 849
#define IDC_PATTERN_VIEW 2085
// The drop ids again follow their partners by 1: 2085 and 2086 for the pattern, 2087 and 2088 for
// the fill colour.
#define IDC_PATTERN_DROP 2086
#define IDC_FILL_COLOR 2087
#define IDC_SAMPLE_FILL_COLOR_DROP 2088
#define IDC_TO_SAMPLE_SHAPES 2084
#define IDS_SAMPLE_SHAPE_FOLDER 831

// APP/panes/BarcodePage.h
#define IDD_BARCODE_PAGE 7594

// APP/panes/PrintPane.cpp
#define ID_FILE_PRINT_SETUP_CMD 57606

// APP/panes/QRCodePage.cpp
#define IDS_QR_DEFAULT_TEXT 840

// APP/panes/FigurePane.h
#define IDD_FIGURE_PANE 7559
#define IDD_FIGURE_LINE 7560
#define IDD_FIGURE_CIRCLE 7562
#define IDD_FIGURE_SQUARE 7563
#define IDC_PASTE_NEW 2006

// APP/panes/QRCodePage.h
#define IDD_QRCODE_PAGE 7592

// APP/panes/EffectTextPages.h
#define IDS_EFFECT_SAMPLE_MISSING 3420

// APP/panes/LinkDialogs.cpp
#define IDS_PHONE_QR_UNLINKABLE 931

// APP/tools/LabelViewTools.cpp
#define ID_ROTATE_ANY 32802
#define ID_ROTATE_MOUSE 32803
#define ID_FREEFORM 32812
#define ID_SLIDER 32813
#define ID_PYRAMID 32814
// The same string, 990, as IDS_NOTHING_SELECTED in the views section.
#define IDP_NOTHING_SELECTED 990

// APP/tools/OMUIObjXform.h:
// Cursor resources of the transform tools.
#define IDC_XFORM_ROTATE 250
// IDC_ names a cursor here, not a dialog control. Cursors and controls are numbered separately, so
// 250 may also occur as a control id.
#define IDC_XFORM_APPLY 266
#define IDC_XFORM_LEAVE 267

// APP/papers/UFUIConfigDlg.h
#define IDD_UFUI_CONFIG 151
#define IDC_UF_PAPER_KIND 1145
#define IDC_UF_PAPER_WIDTH 1138
#define IDC_UF_PAPER_HEIGHT 1140
#define IDC_UF_ORIENTATION 1743
#define IDC_UF_MAKER 1142
#define IDC_UF_PRODUCT 1143
#define IDC_UF_SUMMARY 1144
#define IDC_UF_PURPOSES 1901
#define IDC_UF_LAYOUT 1146
#define IDC_UF_PRICE 1147
#define IDC_UF_SIDES 2202
#define IDC_UF_SHAPE 1157
#define IDC_UF_COLUMNS 1164
#define IDC_UF_ROWS 1166
#define IDC_UF_WIDTH 1160
#define IDC_UF_HEIGHT 1162
#define IDC_UF_LEFT 1152
// Top comes before left in number, 1150 and 1152, whereas width comes before height, 1160 and
// 1162. Use the names; no fixed order of the fields can be derived from the values.
#define IDC_UF_TOP 1150
#define IDC_UF_HGAP 1154
#define IDC_UF_VGAP 1158
#define IDC_UF_BLEED 1172
#define IDC_UF_CORNER 1168
#define IDC_UF_HOLE 1170
#define IDC_UF_ADD 1174
#define IDC_UF_DELETE 1175
#define IDC_UF_PREVIEW 1745

// APP/papers/LSUISelDlg.h
#define IDD_LSUI_SEL 136
#define IDB_ONLINE_CATALOG 9202
#define IDC_LSUI_PAPERS 1747
#define IDC_LSUI_PURPOSES 1748
#define IDC_LSUI_SUMMARY 1350
#define IDC_LSUI_PAPER_SIZE 1750
#define IDC_LSUI_LABEL_SIZE 1024
#define IDC_LSUI_TURN_0 1993 // 1993-1996: 0, 90, 180 and 270 degrees
#define IDC_LSUI_TURN_270 1996
// Sits just below the four turn buttons, so a range test for them has to start at 1993. The angle
// is (id - 1993) * 90, which gives 270 for 1996.
#define IDC_LSUI_SEARCH 1992
#define IDC_LSUI_CLEAR 2205
#define IDC_LSUI_USER_FORM 1005
#define IDC_LSUI_CATALOG 1006
#define IDC_LSUI_TURN_FRAME 2079
#define IDC_LSUI_SEARCH_FRAME 2080

// APP/papers/DlgPaperInfo.h
#define IDD_PAPER_INFO 370
// The nine fields of this dialog are numbered without a gap, from 1877 to 1885.
#define IDC_PINFO_WIDTH 1877
#define IDC_PINFO_HEIGHT 1878
#define IDC_PINFO_MAKER 1879
#define IDC_PINFO_NAME 1880
#define IDC_PINFO_SUMMARY 1881
#define IDC_PINFO_SIZE 1882
#define IDC_PINFO_PURPOSES 1883
#define IDC_PINFO_LAYOUT 1884
#define IDC_PINFO_ORIENTATION 1885

// document/VRNDocPlace.cpp
#define IDP_NO_LABEL_SHAPE 913

// document/VRNDocLink.cpp
#define IDD_LINK_ENABLE_WARNING 459
#define IDP_LINK_NO_OBJECTS 847
#define IDP_LINK_AUTO_ASSIGN 846

// document/VRNDoc.h:
// Commands the document handles.
#define ID_EDIT_UNDO 57643
// MFC's own afxres.h gives this name 57644. Including both headers in one source would define the
// macro twice with different values.
#define ID_EDIT_REDO 32776
#define ID_FILE_REVERT 32773
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_VIEW_CLIP_TO_OUTLINE 32952
#define ID_LINK_MODE 32974

// framework/printing/ViewIsotropicPrinting.h:
// The print command and the view's second print command.
#define ID_FILE_PRINT 57607
#define ID_PRINT_LABELS 1777

// framework/printing/PRUILabelDlg.h
#define IDD_PRUI_LABEL 424
#define IDC_PRUI_LABEL_VIEW 1351 // the list-view placeholder the sheet takes over
#define IDC_PRUI_LABEL_TEXT 1915

// framework/printing/ViewIsotropicPreview.h:
// The dialog control the preview replaces.
#define IDC_PAPER_PREVIEW 1751

// framework/thumbs/FilePreviewUIImpl.h
#define IDC_PREVIEW_FOLDER 10101
#define IDC_PREVIEW_LIST 10102
#define IDC_PREVIEW_UP 1985
#define IDC_PREVIEW_OPEN 2022
// The view sizes match those of the file selection dialog: 1997 is five columns and IDC_FSD_SMALL,
// 2000 is four and IDC_FSD_MEDIUM, 2001 is two and IDC_FSD_LARGE. The folder, list and up ids
// agree as well.
#define IDC_PREVIEW_COLUMNS5 1997
#define IDC_PREVIEW_COLUMNS4 2000
#define IDC_PREVIEW_COLUMNS2 2001
#define IDC_PREVIEW_SCAN 1853

// framework/controls/IHelpButton.h
#define IDB_HELP_BUTTON 685

// framework/controls/AngleCtrl.h
#define IDB_ANGLE_DIAL 303

// framework/controls/ImageListCtrl.h
#define IDS_NONE 12040

// framework/controls/ObjListCtrl.h
#define IDB_OBJECT_KINDS 602
#define IDS_OBJLIST_NAME 855
#define IDS_OBJLIST_LOCK 856

// framework/pickers/BrushPicker.h
#define IDD_FILL_PATTERN 7507

// framework/pickers/LineWidthPicker.h
#define IDD_PEN_WIDTH 7505
#define IDD_LINE_THICKNESS 306
#define IDC_LINE_THICKNESS 1590
#define IDC_LINE_THICKNESS_SPIN 1591

// framework/dialogs/VRNPropertyPage.h
#define IDC_OBJECT_NAME 1665
#define IDC_ANGLE 1896
#define IDC_ANGLE_SPIN 1897
#define IDC_SHEET_PLACEHOLDER 1919

// framework/dialogs/FltProgressDlg.h
#define IDD_PROGRESS 368
#define IDD_PROGRESS_CANCEL 7587
#define IDC_PROGRESS_BAR 1528
#define IDC_PROGRESS_TEXT 2195

// framework/dialogs/LumoraDialog.h
#define IDD_PRINTER_NOTICE 7551
#define IDC_PRINTER_NOTICE_TEXT 1970

// framework/dialogs/FileSelectDlg.h
#define IDC_FSD_FOLDER 10101
#define IDC_FSD_LIST 10102
#define IDC_FSD_UP 1985
#define IDC_FSD_SMALL 1997
#define IDC_FSD_MEDIUM 2000
#define IDC_FSD_LARGE 2001

// framework/dialogs/FileOpenDlg.h:
// Child templates and their controls.
#define IDD_FILEOPEN_SAVE 4501
#define IDD_FILEOPEN_OPEN 4502
#define IDD_FILESELECT 4503
#define IDD_FILEOPEN_PICTURE 4504
#define IDD_FILESELECT_TEMPLATE 7537

// framework/dialogs/FileOpenDlg.h
#define IDC_FOD_PROMPT 10100
#define IDC_FOD_LINE 10109
#define IDC_FOD_PREVIEW_CHECK 10110
#define IDC_FOD_PREVIEW 10111
#define IDC_FOD_LINE2 10112
// The FOD ids start at 10100 but skip 10101 and 10102, which are the folder and list of the file
// selection dialog.
#define IDC_FOD_CATALOGUE 10120
#define IDC_FOD_STANDARD 10121
#define IDC_FOD_NEWDOC 10122
#define IDC_FOD_PAPER 1606
#define IDC_FOD_PURPOSE 1607
#define IDC_FOD_HELP 1608
#define IDC_FOD_STDPLACE 1119

// objects/model/VRNException.h
#define IDS_GDI_OBJECT_FAILED 879

// objects/pictures/FramePicture.cpp
#define IDS_FRAME_FILE_FORMAT 813

// objects/pictures/PictureDrawer.cpp
#define IDS_OUT_OF_MEMORY 918

// objects/drawing/PatternBitmap.h:
// Bitmap resources of the three strips: 38 cells of 16 x 16 on a 17-pixel
// pitch, ten to a row, black on white.
#define IDB_PATTERN_SCREEN 7300
// 38 cells at ten to a row make four rows, the last with eight. Counting from 0, cell 37 is in
// column 7 of row 3, so it starts 7 * 17 = 119 pixels right of the first cell and 3 * 17 = 51
// below it.
#define IDB_PATTERN_DOUBLE 7373
#define IDB_PATTERN_PRINTER 7374

// objects/drawing/DMObjDrawer.cpp
#define IDS_MASK_FILE_FORMAT 819

// symbols/QRCodeObjDrawer.cpp
#define IDS_QR_TOO_LONG 1005
// As strings, 1005 and 1006 do not clash with IDC_LSUI_USER_FORM and IDC_LSUI_CATALOG, which are
// controls.
#define IDS_QR_AREA_TOO_SMALL 1006

// symbols/BarcodeObjDrawer.cpp
#define IDS_BARCODE_AREA_TOO_SMALL 930
#define IDS_MESSAGE_FONT_FACE 1004
#define IDS_BARCODE_TOO_FEW_CHARACTERS 2370

// merge/TextLinkTable.h:
// Message ids of our own for the merge files.
#define IDS_MERGE_READ_FAILED 3201
#define IDS_MERGE_CHARS_REPLACED 3202
#define IDS_MERGE_WRITE_FAILED 3203
#define IDS_MERGE_UTF16 3204
#define IDS_MERGE_MORE_ROWS 3205

// Failures said to the user: objects that could not be drawn, files that are
// no documents, pictures too large, print output that could not be written.
#define IDS_OBJECT_NOT_DRAWN 3970
#define IDS_NOT_A_REGULAR_FILE 3971
#define IDS_PICTURE_TOO_LARGE 3972
#define IDS_PRINT_OUTPUT_FAILED 3973
// 3974 and 3975, the reasons a file could not be read, are the window
// layer's own (IDP_FILE_CUT_SHORT, IDP_FILE_DAMAGED in its MessageBox.h).
// A picture that could not be read, and why.
#define IDS_PICTURE_UNREADABLE 3976
#define IDS_NOT_A_BITMAP 3977
// A document's paper that holds not one label.
#define IDS_PAPER_WITHOUT_LABELS 3978
// Shell prints that have nothing to print.
#define IDS_TEMPLATE_NOT_PRINTABLE 3979
// Ends a run from 3970 in which 3974 and 3975 are taken elsewhere, so no number inside it is left
// for another message.
#define IDS_NOTHING_PRINTED 3980
