// Tooltips as the tool tips of the controls themselves.

#include "platform/tool_tip_ctrl.h"

#include "desktop/text_codec.h"

namespace wendax {

// Keeps controls with their raw texts and shows them through Qt's own tool tips, resolving
// ampersands on the way. Create must succeed before AddTool accepts a control; tools added while
// inactive get their text once Activate runs through the list.
QString ToolTipDisplayText(std::string_view strText) {
  std::string strShown;
  strShown.reserve(strText.size());
  for (std::size_t n = 0; n < strText.size(); ++n) {
    if (strText[n] != '&') {
      strShown += strText[n];
    } else if (n + 1 < strText.size() && strText[n + 1] == '&') {
      strShown += '&';
      // Skips the pair's second half, so "a&&&b" shows as "a&b".
      ++n;
    }
  }
  return BytesToDisplay(strShown);
}

bool CToolTipCtrl::Create(QWidget* pParent) {
  if (pParent == nullptr) return false;
  m_pParent = pParent;
  return true;
}

void CToolTipCtrl::Activate(bool bActivate) {
  m_bActive = bActivate;
  for (const Tool& tool : m_tools) Show(tool);
}

bool CToolTipCtrl::AddTool(QWidget* pTool, std::string_view strText) {
  if (m_pParent == nullptr || pTool == nullptr) return false;
  m_tools.push_back(Tool{pTool, std::string(strText)});
  Show(m_tools.back());
  return true;
}

void CToolTipCtrl::Show(const Tool& tool) const {
  // The QPointer turns null once its control is destroyed.
  if (tool.pWindow == nullptr) return;
  tool.pWindow->setToolTip(m_bActive ? ToolTipDisplayText(tool.strText) : QString());
}

}  // namespace wendax
