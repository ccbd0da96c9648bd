#pragma once
// Converting DOS text (code page 850) to the Windows code page 1252 that the
// rest of the program assumes, byte for byte and in place.

#include <string>

namespace wendax {

unsigned char OemToAnsiByte(unsigned char byte);

// Converts every byte of `text` in place; the length does not change.
void OemToAnsi(std::string& text);

}  // namespace wendax
