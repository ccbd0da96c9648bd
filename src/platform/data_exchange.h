#pragma once
// The data exchange between a dialog's members and its controls, in the
// manner of the classic DDX calls. A dialog's DoDataExchange calls these in
// its order; UpdateData runs it in one direction. From the controls to the
// members the exchange stops at the first field whose text does not parse:
// the members before it have their new values, that one and all after it
// keep their old ones. From the members to the controls it always completes.

#include <QtGlobal>

#include <cstdint>
#include <string>

class QWidget;

namespace wendax {

class CDialog;

// The messages with which a number field is refused. They are the
// platform's texts, not the program's: they are shown in the user's
// language (see platform_translation.h), and these English texts are the
// sources that translations/*.ts translate in the context below.
inline constexpr char kDataExchangeContext[] = "CDataExchange";
inline constexpr char kRefusedFloatMessage[] = QT_TRANSLATE_NOOP("CDataExchange", "Please enter a number.");
inline constexpr char kRefusedUnsignedMessage[] =
    QT_TRANSLATE_NOOP("CDataExchange", "Please enter a positive whole number.");

class CDataExchange {
 public:
  CDataExchange(CDialog& dialog, bool bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_dialog(dialog) {}

  // True: from the controls to the members; false: the other way.
  const bool m_bSaveAndValidate;

  CDialog& Dialog() const { return m_dialog; }

  // The control `nId` of the dialog, or null.
  QWidget* PrepareCtrl(int nId) const;

  // Refuses the field `pField` after its message has been shown: the field
  // gets the focus with its whole text selected, and the exchange stops.
  void Fail(QWidget* pField);

  bool HasFailed() const { return m_bFailed; }

 private:
  CDialog& m_dialog;
  bool m_bFailed = false;
};

// The text of control `nId` (an edit field, a static text) and `strValue`.
void ExchangeText(CDataExchange& dx, int nId, std::string& strValue);

// An edit field holding a float: read by ParseFloatField, shown by
// FormatFloatField; a refused text shows kRefusedFloatMessage, translated.
void ExchangeFloat(CDataExchange& dx, int nId, float& fValue);

// An edit field holding an unsigned integer: read by ParseUnsignedField,
// shown with "%u"; a refused text shows kRefusedUnsignedMessage, translated.
void ExchangeUnsigned(CDataExchange& dx, int nId, std::uint32_t& nValue);

// A check box and a flag: 1 checked, 0 not.
void ExchangeCheck(CDataExchange& dx, int nId, int& bValue);

// Attaches `control` (a CListBox or a CListCtrl) to the control `nId` the
// first time the exchange runs.
template <class TControl>
void ExchangeControl(CDataExchange& dx, int nId, TControl& control) {
  if (dx.HasFailed() || control.IsAttached()) return;
  control.Attach(dx.PrepareCtrl(nId));
}

}  // namespace wendax
