// The exchanges of texts, numbers and check boxes with a dialog's controls.

#include "platform/data_exchange.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include "platform/dialog.h"
#include "platform/message_boxes.h"
#include "platform/number_text.h"
#include "platform/window_text.h"

namespace wendax {

namespace {

// The double that a float field read, as the float it stores; values beyond
// the float range become infinities.
float ToFloat(double dValue) {
  // A finite double beyond the float range must not reach the cast below, whose result would be
  // undefined: 1e39 becomes +infinity and -1e39 becomes -infinity. Infinities and NaN fail the
  // isfinite test and go through the cast unchanged in kind.
  if (std::isfinite(dValue) && std::fabs(dValue) > static_cast<double>(FLT_MAX)) {
    return dValue > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(dValue);
}

// Shows `pszMessage`, one of the refusals above, in the user's language and
// refuses the field.
void Refuse(CDataExchange& dx, QWidget* pField, const char* pszMessage) {
  dx.Dialog().MessageBox(QCoreApplication::translate(kDataExchangeContext, pszMessage).toStdString(), "",
                         MB_OK | MB_ICONWARNING);
  dx.Fail(pField);
}

}  // namespace

QWidget* CDataExchange::PrepareCtrl(int nId) const { return m_dialog.GetDlgItem(nId); }

// The flag is set before the null check, so even a refusal without a control stops the Exchange
// calls that follow. Only a QLineEdit has its text selected; another widget just gets the focus.
void CDataExchange::Fail(QWidget* pField) {
  m_bFailed = true;
  if (pField == nullptr) return;
  pField->setFocus(Qt::OtherFocusReason);
  if (auto* pEdit = qobject_cast<QLineEdit*>(pField)) pEdit->selectAll();
}

void ExchangeText(CDataExchange& dx, int nId, std::string& strValue) {
  if (dx.HasFailed()) return;
  QWidget* pControl = dx.PrepareCtrl(nId);
  if (pControl == nullptr) return;
  if (dx.m_bSaveAndValidate) {
    strValue = GetWindowText(*pControl);
  } else {
    SetWindowText(*pControl, strValue);
  }
}

// HasFailed is tested first, so once one field is refused the later ones neither read their
// controls nor show a second message. A missing control is skipped without counting as a failure.
void ExchangeFloat(CDataExchange& dx, int nId, float& fValue) {
  if (dx.HasFailed()) return;
  QWidget* pControl = dx.PrepareCtrl(nId);
  if (pControl == nullptr) return;
  if (!dx.m_bSaveAndValidate) {
    SetWindowText(*pControl, FormatFloatField(fValue));
    return;
  }
  const std::optional<double> read = ParseFloatField(GetWindowText(*pControl));
  if (!read) {
    Refuse(dx, pControl, kRefusedFloatMessage);
    return;
  }
  // Reached only after a successful parse, so a refused text leaves fValue as it was.
  fValue = ToFloat(*read);
}

void ExchangeUnsigned(CDataExchange& dx, int nId, std::uint32_t& nValue) {
  if (dx.HasFailed()) return;
  QWidget* pControl = dx.PrepareCtrl(nId);
  if (pControl == nullptr) return;
  if (!dx.m_bSaveAndValidate) {
    SetWindowText(*pControl, FormatUnsignedField(nValue));
    return;
  }
  const std::optional<std::uint32_t> read = ParseUnsignedField(GetWindowText(*pControl));
  if (!read) {
    Refuse(dx, pControl, kRefusedUnsignedMessage);
    return;
  }
  nValue = *read;
}

// A control that is not a QCheckBox is skipped just like a missing one, because the cast gives
// null for both. Any nonzero value shows as checked but is saved as 1, so a 2 comes back as 1.
void ExchangeCheck(CDataExchange& dx, int nId, int& bValue) {
  if (dx.HasFailed()) return;
  auto* pCheck = qobject_cast<QCheckBox*>(dx.PrepareCtrl(nId));
  if (pCheck == nullptr) return;
  if (dx.m_bSaveAndValidate) {
    bValue = pCheck->isChecked() ? 1 : 0;
  } else {
    // setChecked does not emit clicked, so filling the dialog does not run OnCommand for the box.
    pCheck->setChecked(bValue != 0);
  }
}

}  // namespace wendax
