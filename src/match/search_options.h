#pragma once
// The settings a file is searched with.

namespace wendax {

struct SearchOptions {
  float fThreshold = 50.0f;  // a line is a hit when its score is strictly above
  bool bCheckType = true;    // search by file type; off: every file as text
  bool bOemConvert = false;  // convert text files from DOS code page 850
  // The command-line tool reads its standard input as the file named "-".
  bool bDashIsStandardInput = false;
  // Whether symbolic links to directories below a path row are walked.
  bool bFollowLinks = false;
  // Threads that read and score files; 1 searches on the caller's thread.
  // The sink hears the same calls in the same order either way.
  int nThreads = 1;
};

}  // namespace wendax
