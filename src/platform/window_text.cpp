// Reading and writing control texts as bytes; see window_text.h.

#include "platform/window_text.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include "desktop/text_codec.h"

namespace wendax {

namespace {

// Dynamic property holding the bytes last set on a control.
constexpr char kTextBytesProperty[] = "wendaxTextBytes";

QString ShownText(const QWidget& window) {
  if (const auto* pEdit = qobject_cast<const QLineEdit*>(&window)) return pEdit->text();
  if (const auto* pLabel = qobject_cast<const QLabel*>(&window)) return pLabel->text();
  if (const auto* pButton = qobject_cast<const QAbstractButton*>(&window)) return pButton->text();
  if (const auto* pGroup = qobject_cast<const QGroupBox*>(&window)) return pGroup->title();
  return window.windowTitle();
}

void ShowText(QWidget& window, const QString& text) {
  if (auto* pEdit = qobject_cast<QLineEdit*>(&window)) {
    pEdit->setText(text);
  } else if (auto* pLabel = qobject_cast<QLabel*>(&window)) {
    pLabel->setText(text);
  } else if (auto* pButton = qobject_cast<QAbstractButton*>(&window)) {
    pButton->setText(text);
  } else if (auto* pGroup = qobject_cast<QGroupBox*>(&window)) {
    pGroup->setTitle(text);
  } else {
    window.setWindowTitle(text);
  }
}

}  // namespace

void SetWindowText(QWidget& window, std::string_view bytes) {
  const QByteArray stored(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const QString text = BytesToDisplay(bytes);
  window.setProperty(kTextBytesProperty, stored);
  // Writing an unchanged text again would only move the caret of an edit
  // field that the user is working in.
  if (ShownText(window) != text) ShowText(window, text);
}

std::string GetWindowText(const QWidget& window) {
  const QString shown = ShownText(window);
  const QVariant stored = window.property(kTextBytesProperty);
  if (stored.isValid()) {
    const QByteArray bytes = stored.toByteArray();
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (BytesToDisplay(view) == shown) return std::string(view);
  }
  return DisplayToBytes(shown);
}

}  // namespace wendax
