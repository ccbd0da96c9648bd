#pragma once
// Conversion between the byte strings that the program keeps and the text
// that Qt shows: bytes that form valid UTF-8 show as UTF-8, any other bytes
// as Windows-1252.

#include <string>
#include <string_view>

#include <QString>

namespace wendax {

// The text to show for `bytes`: decoded as UTF-8 when they are valid UTF-8,
// otherwise each byte as its Windows-1252 character.
QString BytesToDisplay(std::string_view bytes);

// Each byte as its Windows-1252 character; bytes that code page leaves
// undefined become the C1 control of the same value.
QString Windows1252ToDisplay(std::string_view bytes);

// The bytes of a text typed or chosen in a control: its UTF-8 encoding.
std::string DisplayToBytes(const QString& text);

// `bytes` with each control byte (below 0x20, and 0x7F) written as \xHH, so
// that a name or a line shown in a message stays on its line.
std::string EscapeControls(std::string_view bytes);

}  // namespace wendax
