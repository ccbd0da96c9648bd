#pragma once
// The text of a control read and written as bytes, in the manner of
// GetWindowText and SetWindowText: a control shows the bytes decoded, and
// reading it back gives the very bytes that were set for as long as the
// shown text has not been changed.

#include <string>
#include <string_view>

class QWidget;

namespace wendax {

// Shows `bytes` as the text of `window`: the contents of an edit field, the
// text of a static or a button, the title of a group box, otherwise the
// window's title.
void SetWindowText(QWidget& window, std::string_view bytes);

// The text of `window` as bytes: the bytes last set when the shown text is
// still theirs, otherwise the UTF-8 of what the control shows.
std::string GetWindowText(const QWidget& window);

}  // namespace wendax
