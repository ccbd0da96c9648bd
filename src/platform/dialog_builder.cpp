// Creating a dialog's controls from its template.

#include "platform/dialog_builder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>

#include "desktop/text_codec.h"
#include "platform/list_box_widget.h"
#include "platform/list_view_widget.h"

namespace wendax {

namespace {

// Static texts at least two lines high wrap their words, as a left-aligned
// static text does; one-line texts are cut at their right edge instead.
constexpr int kWrappingStaticHeight = 16;

// The narrowest letter spacing, in percent of the font's own, with which a
// static text is fitted into its control.
constexpr int kNarrowestSpacing = 80;

// Templates are drawn for the narrow fonts of old desktops; in a wider font a
// static text can be too wide for its control. Such a text gets its letters
// set closer, just enough for its widest line to fit, so that it is not cut.
void FitStaticText(QLabel& label) {
  const int nAvailable = label.contentsRect().width();
  QFont font = label.font();
  for (int nSpacing = 100; nSpacing >= kNarrowestSpacing; --nSpacing) {
    font.setLetterSpacing(QFont::PercentageSpacing, nSpacing);
    const QFontMetrics metrics(font);
    int nWidest = 0;
    for (const QString& line : label.text().split(u'\n')) {
      nWidest = std::max(nWidest, metrics.horizontalAdvance(line));
    }
    if (nWidest <= nAvailable) break;
  }
  if (font.letterSpacing() < 100) label.setFont(font);
}

QWidget* CreateEdit(QWidget& dialog, const ControlTemplate& control) {
  auto* pEdit = new QLineEdit(&dialog);
  pEdit->setFrame(control.HasStyle("border"));
  // Dropped files go to the dialog, not into the text.
  pEdit->setAcceptDrops(false);
  // A field holds its text whole: QLineEdit would cut anything beyond 32767
  // characters unseen (a long search text, a name from a deep tree).
  pEdit->setMaxLength(std::numeric_limits<int>::max());
  pEdit->setText(BytesToDisplay(control.strText));
  return pEdit;
}

QWidget* CreatePushButton(QWidget& dialog, const ControlTemplate& control) {
  auto* pButton = new QPushButton(BytesToDisplay(control.strText), &dialog);
  pButton->setAutoDefault(true);
  pButton->setDefault(control.HasStyle("default"));
  return pButton;
}

QWidget* CreateListBox(QWidget& dialog, const ControlTemplate& control) {
  auto* pList = new CListBoxWidget(&dialog);
  if (!control.HasStyle("border")) pList->setFrameShape(QFrame::NoFrame);
  pList->setWindowTitle(BytesToDisplay(control.strText));
  return pList;
}

QWidget* CreateListView(QWidget& dialog, const ControlTemplate& control) {
  auto* pList = new CListViewWidget(&dialog);
  if (!control.HasStyle("border")) pList->setFrameShape(QFrame::NoFrame);
  pList->setWindowTitle(BytesToDisplay(control.strText));
  return pList;
}

QWidget* CreateStatic(QWidget& dialog, const ControlTemplate& control) {
  auto* pLabel = new QLabel(&dialog);
  pLabel->setTextFormat(Qt::PlainText);
  pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  pLabel->setWordWrap(control.nHeight >= kWrappingStaticHeight);
  if (control.HasStyle("sunken")) pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pLabel->setText(BytesToDisplay(control.strText));
  return pLabel;
}

QWidget* CreateGroupBox(QWidget& dialog, const ControlTemplate& control) {
  auto* pGroup = new QGroupBox(BytesToDisplay(control.strText), &dialog);
  pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
  return pGroup;
}

QWidget* CreateIcon(QWidget& dialog, const ControlTemplate& control, const CResourceTable& resources) {
  auto* pLabel = new QLabel(&dialog);
  const int nIconId = std::atoi(control.strText.c_str());
  pLabel->setPixmap(resources.LoadIcon(nIconId).pixmap(kIconPixels, kIconPixels));
  return pLabel;
}

QWidget* CreateControl(QWidget& dialog, const ControlTemplate& control, const CResourceTable& resources) {
  switch (control.kind) {
    case ControlKind::kEdit: return CreateEdit(dialog, control);
    case ControlKind::kPushButton: return CreatePushButton(dialog, control);
    case ControlKind::kCheckBox: return new QCheckBox(BytesToDisplay(control.strText), &dialog);
    case ControlKind::kListBox: return CreateListBox(dialog, control);
    case ControlKind::kListView: return CreateListView(dialog, control);
    case ControlKind::kStatic: return CreateStatic(dialog, control);
    case ControlKind::kGroupBox: return CreateGroupBox(dialog, control);
    case ControlKind::kIcon: return CreateIcon(dialog, control, resources);
  }
  return new QLabel(&dialog);
}

bool IsInteractive(ControlKind kind) {
  return kind != ControlKind::kStatic && kind != ControlKind::kGroupBox && kind != ControlKind::kIcon;
}

}  // namespace

std::vector<BuiltControl> BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate,
                                        const DialogBaseUnits& units, const CResourceTable& resources) {
  std::vector<BuiltControl> built;
  QWidget* pPreviousTabStop = nullptr;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* pWindow = CreateControl(dialog, control, resources);
    pWindow->setProperty(kControlIdProperty, control.nId);
    pWindow->setObjectName(QStringLiteral("control_%1").arg(control.nId));
    QRect rect = MapDialogRect(units, control.nX, control.nY, control.nWidth, control.nHeight);
    if (control.kind == ControlKind::kIcon) rect.setSize(QSize(kIconPixels, kIconPixels));
    pWindow->setGeometry(rect);
    if (control.kind == ControlKind::kStatic) FitStaticText(*qobject_cast<QLabel*>(pWindow));
    if (control.HasStyle("tabstop")) {
      pWindow->setFocusPolicy(Qt::StrongFocus);
      if (pPreviousTabStop != nullptr) QWidget::setTabOrder(pPreviousTabStop, pWindow);
      pPreviousTabStop = pWindow;
    } else {
      pWindow->setFocusPolicy(IsInteractive(control.kind) ? Qt::ClickFocus : Qt::NoFocus);
    }
    built.push_back(BuiltControl{control.nId, control.kind, pWindow});
  }
  // A group box lies below the controls it frames.
  for (const BuiltControl& control : built) {
    if (control.kind == ControlKind::kGroupBox) control.pWindow->lower();
  }
  return built;
}

}  // namespace wendax
