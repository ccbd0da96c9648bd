// The status line below the result rows.

#include "ui/status_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "desktop/text_codec.h"
#include "platform/list_view_widget.h"
#include "platform/window_text.h"
#include "searchlist/search_list.h"
#include "text/counted.h"

namespace wendax {

// While Collect runs its callback, a note is only queued; at other times it replaces the line at
// once, and bRoutine has no effect.
void CStatusLine::Note(const std::string& strText, bool bRoutine) {
  if (m_pCollected != nullptr) {
    m_pCollected->push_back({strText, bRoutine});
    return;
  }
  Show(EscapeControls(strText), false);
}

void CStatusLine::Collect(const std::string& strWhat, const std::function<void()>& fnAdd) {
  std::vector<Entry> notes;
  const int nBefore = m_rows.Count();
  // Must be null again before the Note calls below, or the summary would land in this local vector
  // and never be shown.
  m_pCollected = &notes;
  fnAdd();
  m_pCollected = nullptr;
  if (notes.empty()) return;
  // A lone note is shown in its own words, routine or not, without the row count.
  if (notes.size() == 1) {
    Note(notes.front().strText);
    return;
  }
  // What went as asked is counted; what did not is said one by one.
  const int nAdded = m_rows.Count() - nBefore;
  // The count is the growth of the list, so fnAdd must not leave fewer rows than before: a
  // negative difference would turn huge in the unsigned cast.
  std::string strStatus = strWhat + ": " + Counted(static_cast<std::uint64_t>(nAdded), "row") + " added";
  for (const Entry& note : notes) {
    if (!note.bRoutine) strStatus += "; " + note.strText;
  }
  Note(strStatus);
}

// The footer is built on the first call and reused afterwards; strText is not escaped here, so
// callers do that.
void CStatusLine::Show(const std::string& strText, bool bBusy, const std::string& strToolTip) {
  if (m_pFooter == nullptr) {
    m_pFooter = new QWidget;
    auto* pLayout = new QHBoxLayout(m_pFooter);
    pLayout->setContentsMargins(2, 1, 2, 1);
    m_pBusy = new QProgressBar;
    m_pBusy->setRange(0, 0);  // busy: no end known
    m_pBusy->setTextVisible(false);
    m_pBusy->setFixedSize(60, m_pFooter->fontMetrics().height() - 2);
    m_pText = new QLabel;
    pLayout->addWidget(m_pBusy);
    pLayout->addWidget(m_pText, 1);
    m_pRows->SetFooter(m_pFooter);
  }
  m_pBusy->setVisible(bBusy);
  SetWindowText(*m_pText, strText);
  m_pText->setToolTip(BytesToDisplay(strToolTip.empty() ? strText : strToolTip));
}

void CStatusLine::Clear() {
  // Null until the first Show, so there is nothing to clear yet.
  if (m_pText == nullptr) return;
  m_pBusy->setVisible(false);
  m_pText->clear();
  m_pText->setToolTip(QString());
}

}  // namespace wendax
