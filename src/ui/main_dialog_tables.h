#pragma once
// The main dialog's tables of its controls, in the order the dialog takes
// them: how each control follows the dialog's edges when it is resized, and
// the string each control's tooltip shows.

#include "platform/dialog_constants.h"
#include "ui/layout_manager.h"
#include "ui/resource_ids.h"

namespace wendax::main_dialog {

// The controls that follow the dialog's edges, in the order they enrol.
struct LayoutEnrolment {
  int nId;
  int nMove;
  int nGrow;
};

constexpr int kMoveCorner = LAYOUT_MOVE_DOWN | LAYOUT_MOVE_RIGHT;

constexpr LayoutEnrolment kLayoutEnrolments[] = {
    {IDOK, kMoveCorner, 0},
    {IDCANCEL, kMoveCorner, 0},
    {IDC_FOUND, kMoveCorner, 0},
    {IDC_CHECK_TYPE, kMoveCorner, 0},
    {IDC_FOUND_LABEL, kMoveCorner, 0},
    {IDC_DELETE, kMoveCorner, 0},
    {IDC_DELETE_ALL, kMoveCorner, 0},
    {IDC_FILES, kMoveCorner, 0},
    {IDC_SEARCH_LIST, LAYOUT_MOVE_DOWN, LAYOUT_GROW_RIGHT},
    {IDC_RESULT_LIST, 0, LAYOUT_GROW_RIGHT | LAYOUT_GROW_DOWN},
    {IDC_GO, LAYOUT_MOVE_RIGHT, 0},
    {IDC_PERCENT_LABEL, LAYOUT_MOVE_RIGHT, 0},
    {IDC_THRESHOLD_LABEL, LAYOUT_MOVE_RIGHT, 0},
    {IDC_THRESHOLD, LAYOUT_MOVE_RIGHT, 0},
    {IDC_SEARCH_TEXT, 0, LAYOUT_GROW_RIGHT},
    {IDC_FILE_PATH, LAYOUT_MOVE_DOWN, LAYOUT_GROW_RIGHT},
    {IDC_FILES_LABEL, kMoveCorner, 0},
    {IDC_FILE_PATH_LABEL, LAYOUT_MOVE_DOWN, 0},
    {IDC_ADD, kMoveCorner, 0},
    {IDC_MASK, kMoveCorner, 0},
    {IDC_MASK_LABEL, kMoveCorner, 0},
    {IDC_LEVELS, kMoveCorner, 0},
    {IDC_LEVELS_LABEL, kMoveCorner, 0},
    {IDC_STATIC_FILES, kMoveCorner, 0},
    {IDC_CHECK_GROUP, kMoveCorner, 0},
    {IDC_BROWSE, kMoveCorner, 0},
    {IDC_OEM_CONVERT, kMoveCorner, 0},
};

// The tooltips: a control and the string with its text, in the order added.
struct ToolTipEntry {
  int nId;
  int nStringId;
};

constexpr ToolTipEntry kToolTips[] = {
    {IDC_SEARCH_LIST, IDS_TIP_SEARCH_LIST},
    {IDC_RESULT_LIST, IDS_TIP_RESULT_LIST},
    {IDC_DELETE_ALL, IDS_TIP_DELETE_ALL},
    {IDC_DELETE, IDS_TIP_DELETE},
    {IDC_ADD, IDS_TIP_ADD},
    {IDC_LEVELS, IDS_TIP_LEVELS},
    {IDC_MASK, IDS_TIP_MASK},
    {IDC_OEM_CONVERT, IDS_TIP_OEM_CONVERT},
    {IDC_STATIC_FILES, IDS_TIP_STATIC_FILES},
    {IDC_CHECK_TYPE, IDS_TIP_CHECK_TYPE},
};

}  // namespace wendax::main_dialog
