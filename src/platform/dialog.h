#pragma once
// A dialog built from a dialog template, in the manner of the classic
// CDialog: Create builds the controls and runs OnInitDialog, DoModal runs it
// modally until EndDialog. Button clicks and list box notifications arrive as
// commands (OnCommand with the control's identifier and the notification
// code); the Esc key and closing the window send the cancel command IDCANCEL;
// the window menu (a right click on the dialog's background) sends system
// commands; size changes call OnSize; files dropped on a dialog that accepts
// them call OnDropFiles.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "platform/data_exchange.h"
#include "platform/dialog_constants.h"
#include "platform/dialog_units.h"
#include "platform/message_boxes.h"
#include "platform/platform_services.h"
#include "platform/system_menu.h"

namespace wendax {

class CDialog : public QDialog {
  Q_OBJECT

 public:
  CDialog(int nTemplateId, CPlatformServices& platform, QWidget* pParent = nullptr);
  ~CDialog() override;

  // Builds the window and its controls from the template and runs
  // OnInitDialog; when that returns true, the first control in tab order
  // that takes the focus gets it. False when there is no such template.
  // Does nothing the second time.
  bool Create();

  // Creates the dialog when needed and runs it modally; returns the code
  // given to EndDialog, or -1 when the dialog could not be created.
  int DoModal();

  // Ends the dialog with `nResult`.
  void EndDialog(int nResult);

  // Runs DoDataExchange from the controls to the members (true) or from the
  // members to the controls (false); returns false when a field was refused.
  bool UpdateData(bool bSaveAndValidate = true);

  // The control with `nId`, or null.
  QWidget* GetDlgItem(int nId) const;

  // A message box owned by this dialog.
  int MessageBox(std::string_view strText, std::string_view strCaption, MessageBoxStyle style);

  // Files dropped on the dialog are taken (OnDropFiles) while this is on.
  void DragAcceptFiles(bool bAccept);

  // Sends the command of control `nId` with `nCode`, as a click or a
  // notification of that control does.
  void SendCommand(int nId, int nCode = BN_CLICKED) { OnCommand(nId, nCode); }

  // Sends a system command, as choosing it in the window menu does.
  void SendSysCommand(unsigned nId) { OnSysCommand(nId, 0); }

  CPlatformServices& Platform() const { return m_platform; }
  CSystemMenu& GetSystemMenu() { return m_systemMenu; }
  const DialogBaseUnits& BaseUnits() const { return m_units; }

 protected:
  // Exchanges the members with the controls; the base exchanges nothing.
  virtual void DoDataExchange(CDataExchange& dx);

  // Sets the dialog up once its controls exist; the base shows the members
  // in the controls. True lets the first control in tab order take the focus.
  virtual bool OnInitDialog();

  // The OK command: takes the members from the controls and, when that
  // succeeds, ends the dialog with IDOK.
  virtual void OnOK();

  // The cancel command: ends the dialog with IDCANCEL.
  virtual void OnCancel();

  // A command from control `nId`; the base handles a click on IDOK and on
  // IDCANCEL. Returns whether it was handled.
  virtual bool OnCommand(int nId, int nCode);

  // A system command: Restore, Minimize, Maximize and Close (which sends the
  // cancel command); `nId` is taken with its lowest four bits cleared.
  virtual void OnSysCommand(unsigned nId, std::intptr_t lParam);

  // The client area now has `nWidth` by `nHeight` pixels; `nType` is
  // SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED.
  virtual void OnSize(int nType, int nWidth, int nHeight);

  // The names (bytes) dropped on the dialog, in their order: the local path
  // of each dropped file or directory, and the text of each dropped URI that
  // names no local file.
  virtual void OnDropFiles(const std::vector<std::string>& names);

  void accept() override;
  void reject() override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;
  void dragEnterEvent(QDragEnterEvent* pEvent) override;
  void dropEvent(QDropEvent* pEvent) override;

 private:
  int m_nTemplateId;
  CPlatformServices& m_platform;
  CSystemMenu m_systemMenu;
  DialogBaseUnits m_units;
  std::map<int, QWidget*> m_controls;
  bool m_bCreated = false;
  bool m_bAcceptFiles = false;
};

}  // namespace wendax
