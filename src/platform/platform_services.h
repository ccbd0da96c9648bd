#pragma once
// What the platform gives every dialog of the program: its resources and the
// services that interact with the user (message boxes, the Open dialog,
// opening files). Tests switch the services to scripted mode, in which they
// show nothing, answer from queues and record every request.

#include "desktop/file_dialogs.h"
#include "desktop/file_opener.h"
#include "platform/message_boxes.h"
#include "platform/resource_table.h"

namespace wendax {

class CPlatformServices {
 public:
  explicit CPlatformServices(CResourceTable resources) : m_resources(std::move(resources)) {}
  CPlatformServices(const CPlatformServices&) = delete;
  CPlatformServices& operator=(const CPlatformServices&) = delete;

  const CResourceTable& Resources() const { return m_resources; }
  CMessageBoxes& MessageBoxes() { return m_messageBoxes; }
  CFileDialogs& FileDialogs() { return m_fileDialogs; }
  CFileOpener& FileOpener() { return m_fileOpener; }

  // Scripted mode for all three services at once.
  void SetScripted(bool bScripted) {
    m_messageBoxes.SetScripted(bScripted);
    m_fileDialogs.SetScripted(bScripted);
    m_fileOpener.SetScripted(bScripted);
  }

 private:
  CResourceTable m_resources;
  CMessageBoxes m_messageBoxes;
  CFileDialogs m_fileDialogs;
  CFileOpener m_fileOpener;
};

}  // namespace wendax
