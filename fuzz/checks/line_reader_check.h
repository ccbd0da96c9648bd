#pragma once
// The line reader's check: CTextReader must hand out exactly the reads that
// a reader written here from the reading rules gives, whether the file comes
// from a file in one piece, from a socket in small pieces that end anywhere
// (after each carriage return, or at pseudo-random places), or as byte ranges
// split at line feeds the way a large file is shared out, or passing over
// holes; and whether the reads are taken one at a time (NextRead) or in
// batches (NextReads). Each read must also lie on the reference's line of
// the file (line feeds before it, plus 1), as the reader's count of reads
// cut at the 511-byte limit and a batch's gaps tell it.
//
// Input layout: the bytes of the file. For the reading that passes over
// holes, the input is also made a sparse file, in which its first NUL byte
// is a run of NUL bytes spanning a whole page (a hole), and a UTF-16 file
// (each byte a code unit below U+0100, the first NUL such a run), whose
// byte order the input's hash chooses.

#include <string>
#include <string_view>
#include <vector>

#include "checks/fuzz_check.h"

namespace wendax::fuzz {

// One read: the bytes taken (at most 511) and whether a line feed ended it.
struct ReferenceRead {
  std::string strRaw;
  bool bConsumedLineFeed = false;

  // The read's text: the bytes taken up to the first NUL.
  std::string_view Text() const;
};

struct ReferenceReading {
  std::string strTranslated;   // the text after the text-mode translation
  bool bEndedAtCtrlZ = false;  // a 0x1A ended the text
  std::vector<ReferenceRead> reads;
};

// The reads of a file holding `bytes`, by the rules: a file that begins with
// a UTF-16 byte order mark converted to UTF-8 first (unpaired surrogates and
// an odd last byte as U+FFFD), then CR LF as LF, a lone CR kept, 0x1A ending
// the text, at most 511 bytes a read, the read that meets the end a line too.
ReferenceReading ReferenceReadFile(std::string_view bytes);

// Whether `bytes` begin with a UTF-16 byte order mark (FF FE or FE FF).
bool HasUtf16Mark(std::string_view bytes);

CheckFinding CheckLineReader(std::string_view input);

}  // namespace wendax::fuzz
