#pragma once
// Builds the controls of a dialog template as Qt widgets: each at its
// template position and size converted to pixels, with its text, its styles
// and the template's order as the tab order.

#include <vector>

#include "platform/dialog_units.h"
#include "platform/resource_table.h"

class QWidget;

namespace wendax {

// Property holding the identifier of a control built from a template.
inline constexpr char kControlIdProperty[] = "wendaxControlId";

// The size in pixels at which icon controls show their icon.
inline constexpr int kIconPixels = 32;

struct BuiltControl {
  int nId = -1;
  ControlKind kind = ControlKind::kStatic;
  QWidget* pWindow = nullptr;  // a child of the dialog, which owns it
};

// Creates the controls of `dialogTemplate` as children of `dialog`, in
// template order. Kinds become: edit QLineEdit, push button QPushButton
// (style "default": the default button), check box QCheckBox, list box
// CListBoxWidget, list view CListViewWidget, static text QLabel (plain text,
// "sunken" framed, its letters set closer when the text would not fit
// otherwise), group box QGroupBox (below the other controls, letting
// clicks through), icon a QLabel with the icon numbered by its text. Controls
// with the style "tabstop" take the focus by Tab, in template order.
std::vector<BuiltControl> BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate,
                                        const DialogBaseUnits& units, const CResourceTable& resources);

}  // namespace wendax
