// Message boxes shown with QMessageBox, or answered from a script in tests.

#include "platform/message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include "desktop/text_codec.h"

namespace wendax {

namespace {

// Puts up message boxes and records each with its answer, taking the answer from the user or, in
// scripted mode, from a queue. MessageBox returns the answer directly, while Ask files a numbered
// entry in m_asked and returns at once. A click or a scripted timer then leads to AnswerAsked,
// which fills in the record, removes the entry and calls the handler. CloseAsked removes the entry
// without calling it.
QMessageBox::Icon IconOf(MessageBoxStyle style) {
  // The whole icon field is compared, not single bits, because MB_ICONWARNING (0x30) contains the
  // bit of MB_ICONERROR (0x10).
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONWARNING: return QMessageBox::Warning;
    default: return QMessageBox::NoIcon;
  }
}

int FirstButtonOf(MessageBoxStyle style) {
  switch (style & MB_TYPEMASK) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
  }
}

// A box's buttons and icon as QMessageBox has them.
void SetUpBox(QMessageBox& box, MessageBoxStyle style) {
  // Keeps text that looks like markup from being rendered as rich text.
  box.setTextFormat(Qt::PlainText);
  switch (style & MB_TYPEMASK) {
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
}

QString CaptionOf(std::string_view strCaption) {
  QString caption = BytesToDisplay(strCaption);
  if (caption.isEmpty()) caption = QGuiApplication::applicationDisplayName();
  return caption;
}

// The answer a box's button gives; a box closed without a button gives
// the answer of its escape button, which QMessageBox reports as clicked.
int AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
  }
}

}  // namespace

CMessageBoxes::CMessageBoxes() : m_pContext(std::make_unique<QObject>()) {}

CMessageBoxes::~CMessageBoxes() {
  for (auto& [nBox, asked] : m_asked) {
    // The pointer is null for a scripted box and for one already deleted, for instance along with
    // its owner.
    if (asked.pBox != nullptr) delete asked.pBox.data();
  }
}

QObject& CMessageBoxes::Context() { return *m_pContext; }

int CMessageBoxes::NextAnswer(MessageBoxStyle style) {
  if (m_answers.empty()) return FirstButtonOf(style);
  const int nAnswer = m_answers.front();
  m_answers.pop_front();
  return nAnswer;
}

int CMessageBoxes::MessageBox(QWidget* pOwner, std::string_view strText, std::string_view strCaption,
                              MessageBoxStyle style) {
  const int nAnswer = m_bScripted ? NextAnswer(style) : ShowModal(pOwner, strText, strCaption, style);
  // Recorded only once answered, so boxes asked for while a modal one is up come before it in the
  // records.
  m_records.push_back({std::string(strText), std::string(strCaption), style, nAnswer});
  return nAnswer;
}

int CMessageBoxes::Ask(QWidget* pOwner, std::string_view strText, std::string_view strCaption, MessageBoxStyle style,
                       std::function<void(int)> fnAnswered) {
  const int nBox = ++m_nLastAsked;
  AskedBox& asked = m_asked[nBox];
  // The index of the record appended just below; nothing may be added to m_records in between.
  asked.nRecord = m_records.size();
  asked.fnAnswered = std::move(fnAnswered);
  m_records.push_back({std::string(strText), std::string(strCaption), style, IDNOANSWERYET});
  if (m_bScripted) {
    const int nAnswer = NextAnswer(style);
    // A queued IDNOANSWERYET is used up but schedules nothing, so the entry stays open.
    if (nAnswer != IDNOANSWERYET) {
      // Goes through the event loop so that the caller has the box's number before its handler
      // runs. If the box is closed by then, AnswerAsked finds no entry and does nothing.
      QTimer::singleShot(0, &Context(), [this, nBox, nAnswer] { AnswerAsked(nBox, nAnswer); });
    }
    return nBox;
  }
  auto* pBox =
      new QMessageBox(IconOf(style), CaptionOf(strCaption), BytesToDisplay(strText), QMessageBox::NoButton, pOwner);
  SetUpBox(*pBox, style);
  pBox->setWindowModality(Qt::NonModal);
  // The box deletes itself once closed, and the QPointer in the entry then becomes null.
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(pBox, &QMessageBox::finished, &Context(),
                   [this, nBox, pBox] { AnswerAsked(nBox, AnswerOf(pBox->standardButton(pBox->clickedButton()))); });
  asked.pBox = pBox;
  pBox->show();
  return nBox;
}

void CMessageBoxes::AnswerAsked(int nBox, int nAnswer) {
  const auto found = m_asked.find(nBox);
  if (found == m_asked.end()) return;
  // The handler is moved out and the entry erased before the call, so a handler may ask new boxes,
  // and a second answer to this number finds nothing.
  std::function<void(int)> fnAnswered = std::move(found->second.fnAnswered);
  m_records[found->second.nRecord].nAnswer = nAnswer;
  QPointer<QWidget> pBox = found->second.pBox;
  m_asked.erase(found);
  if (pBox != nullptr) {
    // Closing makes the box emit finished, which would otherwise lead back into AnswerAsked.
    QObject::disconnect(pBox, nullptr, &Context(), nullptr);
    pBox->close();
  }
  if (fnAnswered) fnAnswered(nAnswer);
}

void CMessageBoxes::CloseAsked(int nBox) {
  const auto found = m_asked.find(nBox);
  if (found == m_asked.end()) return;
  QPointer<QWidget> pBox = found->second.pBox;
  m_asked.erase(found);
  if (pBox != nullptr) {
    QObject::disconnect(pBox, nullptr, &Context(), nullptr);
    pBox->close();
  }
}

std::vector<int> CMessageBoxes::OpenAsked() const {
  std::vector<int> open;
  // The map is sorted by number and numbers only go up, so the boxes come in the order they were
  // asked.
  for (const auto& entry : m_asked) open.push_back(entry.first);
  return open;
}

void CMessageBoxes::SetScripted(bool bScripted) {
  m_bScripted = bScripted;
  // Answers already taken from the queue by Ask still arrive.
  if (!bScripted) m_answers.clear();
}

void CMessageBoxes::QueueAnswers(const std::vector<int>& answers) {
  m_bScripted = true;
  m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

int CMessageBoxes::ShowModal(QWidget* pOwner, std::string_view strText, std::string_view strCaption,
                             MessageBoxStyle style) const {
  QMessageBox box(IconOf(style), CaptionOf(strCaption), BytesToDisplay(strText), QMessageBox::NoButton, pOwner);
  SetUpBox(box, style);
  box.exec();
  // In a Yes/No box, No is the escape button, so closing the window gives IDNO.
  return AnswerOf(box.standardButton(box.clickedButton()));
}

}  // namespace wendax
