#pragma once
// Message boxes owned by a dialog: modal ones, whose answer their caller
// waits for, and asked ones, which leave the dialog usable while they are up
// and hand their answer over when it is given. Tests switch them to scripted
// answers: a scripted box shows nothing and answers from a queue, and every
// box asked for, shown or scripted, is recorded.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QFlags>
#include <QPointer>

#include "platform/dialog_constants.h"

class QObject;
class QWidget;

namespace wendax {

// The buttons and the icon of a message box: one of the buttons and one of
// the icons, combined with |; a mask with & picks out either.
enum MessageBoxFlag : unsigned {
  MB_OK = 0x00,
  MB_YESNO = 0x04,
  MB_TYPEMASK = 0x0F,
  MB_ICONERROR = 0x10,
  MB_ICONWARNING = 0x30,
  MB_ICONMASK = 0xF0,
};
Q_DECLARE_FLAGS(MessageBoxStyle, MessageBoxFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageBoxStyle)

// Queued as a scripted answer to an asked box: the box stays open until
// it is answered with AnswerAsked or closed.
inline constexpr int IDNOANSWERYET = 0;

// One message box as it was asked for, with the answer it gave
// (IDNOANSWERYET while an asked box is open, and after it was closed).
struct MessageBoxRecord {
  std::string strText;
  std::string strCaption;
  MessageBoxStyle style = MB_OK;
  int nAnswer = IDOK;
};

class CMessageBoxes {
 public:
  CMessageBoxes();
  ~CMessageBoxes();
  CMessageBoxes(const CMessageBoxes&) = delete;
  CMessageBoxes& operator=(const CMessageBoxes&) = delete;

  // Shows a modal box with `strText` (bytes, may hold line feeds), caption
  // `strCaption` and the buttons and icon of `style`, owned by `pOwner`.
  // Returns IDOK, IDYES or IDNO. When scripted, shows nothing and
  // returns the next queued answer, or the box's first button when none is
  // queued.
  int MessageBox(QWidget* pOwner, std::string_view strText, std::string_view strCaption, MessageBoxStyle style);

  // Shows a box like MessageBox, but without a modal loop: the owner stays
  // usable, and `fnAnswered` gets the answer from the event loop once it is
  // given. Returns the box's number for CloseAsked. When scripted, the next
  // queued answer (or the first button) comes from the event loop.
  int Ask(QWidget* pOwner, std::string_view strText, std::string_view strCaption, MessageBoxStyle style,
          std::function<void(int)> fnAnswered);

  // Takes an asked box away unanswered: its handler is not called.
  void CloseAsked(int nBox);

  // Answers an asked box as its user would.
  void AnswerAsked(int nBox, int nAnswer);

  // The asked boxes still open, by number.
  std::vector<int> OpenAsked() const;

  // Scripted mode on or off; turning it off drops the queued answers.
  void SetScripted(bool bScripted);
  bool IsScripted() const { return m_bScripted; }

  // Turns scripted mode on and queues `answers` after those already queued.
  void QueueAnswers(const std::vector<int>& answers);

  // Every box asked for since the start or the last ClearRecords.
  const std::vector<MessageBoxRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  struct AskedBox {
    std::size_t nRecord = 0;
    std::function<void(int)> fnAnswered;
    QPointer<QWidget> pBox;  // the box shown; null when scripted
  };

  int ShowModal(QWidget* pOwner, std::string_view strText, std::string_view strCaption, MessageBoxStyle style) const;
  int NextAnswer(MessageBoxStyle style);
  QObject& Context();

  bool m_bScripted = false;
  std::deque<int> m_answers;
  std::vector<MessageBoxRecord> m_records;
  std::map<int, AskedBox> m_asked;
  int m_nLastAsked = 0;
  // Scripted answers still to come are cancelled with it.
  std::unique_ptr<QObject> m_pContext;
};

}  // namespace wendax
