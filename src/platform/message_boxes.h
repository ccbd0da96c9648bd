#pragma once
// Message boxes owned by a dialog. Tests switch them to scripted answers: a
// scripted box shows nothing and answers from a queue, and every box asked
// for, shown or scripted, is recorded.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_constants.h"

class QWidget;

namespace wendax {

// Buttons and icons of a message box, combined with bitwise or.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_TYPEMASK = 0x0F;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONMASK = 0xF0;

// One message box as it was asked for, with the answer it gave.
struct MessageBoxRecord {
  std::string strText;
  std::string strCaption;
  int nType = MB_OK;
  int nAnswer = IDOK;
};

class CMessageBoxes {
 public:
  // Shows a modal box with `strText` (bytes, may hold line feeds), caption
  // `strCaption` and the buttons and icon of `nType`, owned by `pOwner`.
  // Returns IDOK, IDCANCEL, IDYES or IDNO. When scripted, shows nothing and
  // returns the next queued answer, or the box's first button when none is
  // queued.
  int MessageBox(QWidget* pOwner, std::string_view strText, std::string_view strCaption,
                 int nType);

  // Scripted mode on or off; turning it off drops the queued answers.
  void SetScripted(bool bScripted);
  bool IsScripted() const { return m_bScripted; }

  // Turns scripted mode on and queues `answers` after those already queued.
  void QueueAnswers(const std::vector<int>& answers);

  // Every box asked for since the start or the last ClearRecords.
  const std::vector<MessageBoxRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  int ShowModal(QWidget* pOwner, std::string_view strText, std::string_view strCaption,
                int nType) const;

  bool m_bScripted = false;
  std::deque<int> m_answers;
  std::vector<MessageBoxRecord> m_records;
};

}  // namespace wendax
