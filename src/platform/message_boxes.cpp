// Message boxes shown with QMessageBox, or answered from a script in tests.

#include "platform/message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "platform/text_codec.h"

namespace wendax {

namespace {

QMessageBox::Icon IconOf(int nType) {
  switch (nType & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int FirstButtonOf(int nType) {
  switch (nType & MB_TYPEMASK) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
  }
}

}  // namespace

int CMessageBoxes::MessageBox(QWidget* pOwner, std::string_view strText,
                              std::string_view strCaption, int nType) {
  int nAnswer = FirstButtonOf(nType);
  if (m_bScripted) {
    if (!m_answers.empty()) {
      nAnswer = m_answers.front();
      m_answers.pop_front();
    }
  } else {
    nAnswer = ShowModal(pOwner, strText, strCaption, nType);
  }
  m_records.push_back({std::string(strText), std::string(strCaption), nType, nAnswer});
  return nAnswer;
}

void CMessageBoxes::SetScripted(bool bScripted) {
  m_bScripted = bScripted;
  if (!bScripted) m_answers.clear();
}

void CMessageBoxes::QueueAnswers(const std::vector<int>& answers) {
  m_bScripted = true;
  m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

int CMessageBoxes::ShowModal(QWidget* pOwner, std::string_view strText,
                             std::string_view strCaption, int nType) const {
  QString caption = BytesToDisplay(strCaption);
  if (caption.isEmpty()) caption = QGuiApplication::applicationDisplayName();
  QMessageBox box(IconOf(nType), caption, BytesToDisplay(strText), QMessageBox::NoButton, pOwner);
  box.setTextFormat(Qt::PlainText);
  if ((nType & MB_TYPEMASK) == MB_YESNO) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
  }
  if ((nType & MB_TYPEMASK) == MB_OKCANCEL) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

}  // namespace wendax
