#pragma once
// The numbers of the program's resources and of the controls in its dialog
// templates (res/dialogs.json, res/strings.json, res/icons.json).

namespace wendax {

// Dialog templates.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_WENDAX_DIALOG = 102;

// The About dialog's line that says where the settings live.
inline constexpr int IDC_ABOUT_SETTINGS = 1040;

// Icon 128, the program's icon.
inline constexpr int IDR_MAINFRAME = 128;

// The window-menu command that opens the About dialog, and its text.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr int IDS_ABOUTBOX = 101;

// The window-menu command that turns following links to directories on or
// off (a check item; window-menu commands are multiples of 16).
inline constexpr unsigned IDM_FOLLOW_LINKS = 0x0020;
// The window-menu command that turns keeping an index of the searched
// directories on or off (a check item).
inline constexpr unsigned IDM_KEEP_INDEX = 0x0030;

// Tooltip texts.
inline constexpr int IDS_TIP_SEARCH_LIST = 102;
inline constexpr int IDS_TIP_RESULT_LIST = 103;
inline constexpr int IDS_TIP_DELETE_ALL = 104;
inline constexpr int IDS_TIP_DELETE = 105;
inline constexpr int IDS_TIP_ADD = 107;
inline constexpr int IDS_TIP_LEVELS = 108;
inline constexpr int IDS_TIP_MASK = 109;
inline constexpr int IDS_TIP_OEM_CONVERT = 110;
inline constexpr int IDS_TIP_STATIC_FILES = 111;
inline constexpr int IDS_TIP_CHECK_TYPE = 112;

// Controls of the main dialog (template 102), besides IDOK "Just EX&IT" and
// IDCANCEL "Save && E&XIT".
inline constexpr int IDC_SEARCH_TEXT = 1000;
inline constexpr int IDC_THRESHOLD = 1004;
inline constexpr int IDC_SEARCH_LIST = 1005;
inline constexpr int IDC_GO = 1006;
inline constexpr int IDC_FOUND = 1007;
inline constexpr int IDC_DELETE = 1008;
inline constexpr int IDC_DELETE_ALL = 1009;
inline constexpr int IDC_FILES = 1010;
inline constexpr int IDC_RESULT_LIST = 1017;
inline constexpr int IDC_FOUND_LABEL = 1018;
inline constexpr int IDC_PERCENT_LABEL = 1019;
inline constexpr int IDC_THRESHOLD_LABEL = 1020;
inline constexpr int IDC_CHECK_TYPE = 1021;
inline constexpr int IDC_FILE_PATH = 1022;
inline constexpr int IDC_ADD = 1023;
inline constexpr int IDC_MASK = 1025;
inline constexpr int IDC_LEVELS = 1026;
inline constexpr int IDC_STATIC_FILES = 1027;
inline constexpr int IDC_FILES_LABEL = 1028;
inline constexpr int IDC_MASK_LABEL = 1029;
inline constexpr int IDC_LEVELS_LABEL = 1030;
inline constexpr int IDC_FILE_PATH_LABEL = 1031;
inline constexpr int IDC_CHECK_GROUP = 1032;
inline constexpr int IDC_BROWSE = 1033;
inline constexpr int IDC_OEM_CONVERT = 1034;

}  // namespace wendax
