#pragma once
// The tooltip control of a dialog: tools are whole controls, each with a
// text. Ampersands in a tool's text are prefix characters, as the classic
// tooltip control treats them: "&&" shows as one "&" and a single "&" is
// dropped.

#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace wendax {

// The text a tooltip shows for `strText`: "&&" becomes "&", any other "&"
// is dropped.
QString ToolTipDisplayText(std::string_view strText);

class CToolTipCtrl {
 public:
  // Makes the control for the dialog `pParent`; it starts inactive.
  bool Create(QWidget* pParent);

  // An active control shows the texts of its tools; an inactive one none.
  void Activate(bool bActivate);

  // Adds the whole control `pTool` as a tool with `strText` (bytes).
  bool AddTool(QWidget* pTool, std::string_view strText);

  bool IsActive() const { return m_bActive; }

 private:
  struct Tool {
    QPointer<QWidget> pWindow;
    std::string strText;
  };

  void Show(const Tool& tool) const;

  QPointer<QWidget> m_pParent;
  bool m_bActive = false;
  std::vector<Tool> m_tools;
};

}  // namespace wendax
