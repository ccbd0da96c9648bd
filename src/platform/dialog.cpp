// Dialogs built from templates, with the classic routing of commands.

#include "platform/dialog.h"

#include <optional>
#include <string_view>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include "desktop/text_codec.h"
#include "desktop/uri_list.h"
#include "platform/dialog_builder.h"
#include "platform/list_box_widget.h"

namespace wendax {

namespace {

// Runs a dialog made from a template and turns Qt's signals and events into the classic virtual
// handlers. Create builds the controls, records them by identifier for GetDlgItem and connects
// clicks and list notifications to OnCommand, which leads to OnOK or OnCancel and from there to
// EndDialog. UpdateData moves values between members and controls through DoDataExchange. Context
// menu, resize and drop events reach OnSysCommand, OnSize and OnDropFiles.
Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialogTemplate) {
  const bool bSizable = dialogTemplate.HasStyle("thickframe");
  // CustomizeWindowHint turns off Qt's default title bar hints, so the window asks just for the
  // parts that the template's styles name.
  Qt::WindowFlags flags = (bSizable ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
  if (dialogTemplate.HasStyle("caption")) flags |= Qt::WindowTitleHint;
  if (dialogTemplate.HasStyle("sysmenu")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (dialogTemplate.HasStyle("minimizebox")) flags |= Qt::WindowMinimizeButtonHint;
  if (dialogTemplate.HasStyle("maximizebox")) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

constexpr char kUriListFormat[] = "text/uri-list";

// Drops of files from a file manager come as a URI list.
bool HasUris(const QMimeData* pData) {
  return pData != nullptr && (pData->hasFormat(QLatin1String(kUriListFormat)) || pData->hasUrls());
}

// The names a drop carries: local paths as their bytes, other URIs as their
// text (see DroppedNamesOfUriList).
std::vector<std::string> DroppedNames(const QMimeData& data) {
  // The raw list is preferred because its bytes reach the parser without passing through QUrl. The
  // URLs are the fallback for data that offers no such format.
  if (data.hasFormat(QLatin1String(kUriListFormat))) {
    const QByteArray list = data.data(QLatin1String(kUriListFormat));
    return DroppedNamesOfUriList(std::string_view(list.constData(), static_cast<std::size_t>(list.size())),
                                 LocalHostName());
  }
  std::vector<std::string> names;
  for (const QUrl& url : data.urls()) {
    const QByteArray bytes = url.toEncoded();
    const std::string_view uri(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<std::string> path = LocalPathOfFileUri(uri, LocalHostName());
    names.push_back(path ? std::move(*path) : std::string(uri));
  }
  return names;
}

}  // namespace

// No controls are built here: OnInitDialog is virtual, and a call from this constructor would not
// reach a derived class's override.
CDialog::CDialog(int nTemplateId, CPlatformServices& platform, QWidget* pParent)
    : QDialog(pParent), m_nTemplateId(nTemplateId), m_platform(platform), m_systemMenu(this) {}

CDialog::~CDialog() = default;

bool CDialog::Create() {
  if (m_bCreated) return true;
  const DialogTemplate* pTemplate = m_platform.Resources().FindDialog(m_nTemplateId);
  if (pTemplate == nullptr) return false;
  setWindowFlags(WindowFlagsOf(*pTemplate));
  setWindowTitle(BytesToDisplay(pTemplate->strCaption));
  // The desktop's UI font stands in for the template's font.
  m_units = GetDialogBaseUnits(font());
  const QSize size(DialogUnitsToPixelsX(m_units, pTemplate->nWidth), DialogUnitsToPixelsY(m_units, pTemplate->nHeight));
  if (pTemplate->HasStyle("thickframe")) {
    resize(size);
  } else {
    setFixedSize(size);
  }
  for (const BuiltControl& control : BuildControls(*this, *pTemplate, m_units, m_platform.Resources())) {
    // Controls numbered IDC_STATIC stay out of the map, so GetDlgItem returns null for that
    // identifier.
    if (control.nId != IDC_STATIC) m_controls[control.nId] = control.pWindow;
    const int nId = control.nId;
    if (auto* pButton = qobject_cast<QAbstractButton*>(control.pWindow)) {
      // Check boxes are abstract buttons too and send BN_CLICKED. Qt does not emit clicked for
      // setChecked, so setting a check mark in code sends no command.
      connect(pButton, &QAbstractButton::clicked, this, [this, nId] { OnCommand(nId, BN_CLICKED); });
    } else if (auto* pList = qobject_cast<CListBoxWidget*>(control.pWindow)) {
      connect(pList, &CListBoxWidget::Notify, this, [this, nId](int nCode) { OnCommand(nId, nCode); });
    }
  }
  // Set before OnInitDialog, so that a call of Create from an override returns at once instead of
  // building the controls twice.
  m_bCreated = true;
  // An override that returns false keeps the focus it has set itself.
  if (OnInitDialog()) {
    QWidget* pFirst = nullptr;
    // The template's order is the tab order. Disabled controls are passed over, as are those
    // GetDlgItem does not find.
    for (const ControlTemplate& control : pTemplate->controls) {
      QWidget* pWindow = GetDlgItem(control.nId);
      if (control.HasStyle("tabstop") && pWindow != nullptr && pWindow->isEnabled()) {
        pFirst = pWindow;
        break;
      }
    }
    if (pFirst != nullptr) pFirst->setFocus(Qt::TabFocusReason);
  }
  return true;
}

int CDialog::DoModal() {
  if (!Create()) return -1;
  return exec();
}

// QDialog::done hides the dialog and makes exec return nResult, which DoModal passes on. It does
// not call accept or reject, so the route through OnCommand is not entered again.
void CDialog::EndDialog(int nResult) { done(nResult); }

bool CDialog::UpdateData(bool bSaveAndValidate) {
  // Each run has its own exchange object, so a refused field does not affect the next run.
  CDataExchange dx(*this, bSaveAndValidate);
  DoDataExchange(dx);
  return !dx.HasFailed();
}

QWidget* CDialog::GetDlgItem(int nId) const {
  const auto found = m_controls.find(nId);
  return found == m_controls.end() ? nullptr : found->second;
}

int CDialog::MessageBox(std::string_view strText, std::string_view strCaption, MessageBoxStyle style) {
  return m_platform.MessageBoxes().MessageBox(this, strText, strCaption, style);
}

void CDialog::DragAcceptFiles(bool bAccept) {
  // The drag and drop handlers test this flag as well as Qt's own setting.
  m_bAcceptFiles = bAccept;
  setAcceptDrops(bAccept);
}

void CDialog::DoDataExchange(CDataExchange& /*dx*/) {}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  // A refused field leaves the dialog open, with the focus where the exchange put it.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// False tells an override that calls the base that the command is still unhandled, as for list
// notifications, whose code is not BN_CLICKED.
bool CDialog::OnCommand(int nId, int nCode) {
  if (nCode != BN_CLICKED) return false;
  if (nId == IDOK) {
    OnOK();
    return true;
  }
  if (nId == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDialog::OnSysCommand(unsigned nId, std::intptr_t /*lParam*/) {
  // The mask drops the low four bits, so 0xF012 is handled as 0xF010.
  switch (nId & 0xFFF0u) {
    case SC_RESTORE: showNormal(); break;
    case SC_MINIMIZE: showMinimized(); break;
    case SC_MAXIMIZE: showMaximized(); break;
    // For a visible dialog, QDialog's close handling calls reject, which arrives at OnCancel like
    // any other cancel.
    case SC_CLOSE: close(); break;
    default: break;
  }
}

void CDialog::OnSize(int /*nType*/, int /*nWidth*/, int /*nHeight*/) {}

void CDialog::OnDropFiles(const std::vector<std::string>& /*names*/) {}

// Replaces QDialog's version without calling it: the dialog ends only if the command's handler
// ends it, so OnOK can refuse.
void CDialog::accept() { OnCommand(IDOK, BN_CLICKED); }

// QDialog calls this for the Esc key, so an override of OnCancel covers the key, the button and
// closing the window.
void CDialog::reject() { OnCommand(IDCANCEL, BN_CLICKED); }

void CDialog::resizeEvent(QResizeEvent* pEvent) {
  QDialog::resizeEvent(pEvent);
  int nType = SIZE_RESTORED;
  if (isMinimized()) nType = SIZE_MINIMIZED;
  if (isMaximized()) nType = SIZE_MAXIMIZED;
  OnSize(nType, pEvent->size().width(), pEvent->size().height());
}

void CDialog::contextMenuEvent(QContextMenuEvent* pEvent) {
  const unsigned nCommand = m_systemMenu.Track(pEvent->globalPos());
  // Zero stands for no choice and sends no command.
  if (nCommand != 0) OnSysCommand(nCommand, 0);
}

void CDialog::dragEnterEvent(QDragEnterEvent* pEvent) {
  // Qt delivers the later drop only if the drag was accepted on entering.
  if (m_bAcceptFiles && HasUris(pEvent->mimeData())) pEvent->acceptProposedAction();
}

void CDialog::dropEvent(QDropEvent* pEvent) {
  if (!m_bAcceptFiles || !HasUris(pEvent->mimeData())) return;
  const std::vector<std::string> names = DroppedNames(*pEvent->mimeData());
  pEvent->acceptProposedAction();
  // A drop that yields no names is accepted but not reported, so OnDropFiles gets at least one
  // name from here.
  if (!names.empty()) OnDropFiles(names);
}

}  // namespace wendax
