// Dialogs built from templates, with the classic routing of commands.

#include "platform/dialog.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include "platform/dialog_builder.h"
#include "platform/list_box_widget.h"
#include "platform/text_codec.h"

namespace wendax {

namespace {

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& dialogTemplate) {
  const bool bSizable = dialogTemplate.HasStyle("thickframe");
  Qt::WindowFlags flags = (bSizable ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
  if (dialogTemplate.HasStyle("caption")) flags |= Qt::WindowTitleHint;
  if (dialogTemplate.HasStyle("sysmenu")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (dialogTemplate.HasStyle("minimizebox")) flags |= Qt::WindowMinimizeButtonHint;
  if (dialogTemplate.HasStyle("maximizebox")) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

bool HasLocalFiles(const QMimeData* pData) {
  if (pData == nullptr || !pData->hasUrls()) return false;
  for (const QUrl& url : pData->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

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
  const QSize size(DialogUnitsToPixelsX(m_units, pTemplate->nWidth),
                   DialogUnitsToPixelsY(m_units, pTemplate->nHeight));
  if (pTemplate->HasStyle("thickframe")) {
    resize(size);
  } else {
    setFixedSize(size);
  }
  for (const BuiltControl& control : BuildControls(*this, *pTemplate, m_units, m_platform.Resources())) {
    if (control.nId != IDC_STATIC) m_controls[control.nId] = control.pWindow;
    const int nId = control.nId;
    if (auto* pButton = qobject_cast<QAbstractButton*>(control.pWindow)) {
      connect(pButton, &QAbstractButton::clicked, this, [this, nId] { OnCommand(nId, BN_CLICKED); });
    } else if (auto* pList = qobject_cast<CListBoxWidget*>(control.pWindow)) {
      connect(pList, &CListBoxWidget::Notify, this, [this, nId](int nCode) { OnCommand(nId, nCode); });
    }
  }
  m_bCreated = true;
  if (OnInitDialog()) {
    QWidget* pFirst = nullptr;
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

void CDialog::EndDialog(int nResult) { done(nResult); }

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange dx(*this, bSaveAndValidate);
  DoDataExchange(dx);
  return !dx.HasFailed();
}

QWidget* CDialog::GetDlgItem(int nId) const {
  const auto found = m_controls.find(nId);
  return found == m_controls.end() ? nullptr : found->second;
}

int CDialog::MessageBox(std::string_view strText, std::string_view strCaption, int nType) {
  return m_platform.MessageBoxes().MessageBox(this, strText, strCaption, nType);
}

void CDialog::DragAcceptFiles(bool bAccept) {
  m_bAcceptFiles = bAccept;
  setAcceptDrops(bAccept);
}

void CDialog::DoDataExchange(CDataExchange& /*dx*/) {}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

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
  switch (nId & 0xFFF0u) {
    case SC_RESTORE: showNormal(); break;
    case SC_MINIMIZE: showMinimized(); break;
    case SC_MAXIMIZE: showMaximized(); break;
    case SC_CLOSE: close(); break;
    default: break;
  }
}

void CDialog::OnSize(int /*nType*/, int /*nWidth*/, int /*nHeight*/) {}

void CDialog::OnDropFiles(const std::vector<std::string>& /*names*/) {}

void CDialog::accept() { OnCommand(IDOK, BN_CLICKED); }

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
  if (nCommand != 0) OnSysCommand(nCommand, 0);
}

void CDialog::dragEnterEvent(QDragEnterEvent* pEvent) {
  if (m_bAcceptFiles && HasLocalFiles(pEvent->mimeData())) pEvent->acceptProposedAction();
}

void CDialog::dropEvent(QDropEvent* pEvent) {
  if (!m_bAcceptFiles || !HasLocalFiles(pEvent->mimeData())) return;
  std::vector<std::string> names;
  for (const QUrl& url : pEvent->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray bytes = QFile::encodeName(url.toLocalFile());
    names.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  pEvent->acceptProposedAction();
  OnDropFiles(names);
}

}  // namespace wendax
