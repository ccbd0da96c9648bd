#pragma once
// Replacing a file's contents all at once: the bytes go to a new file beside
// it, which is flushed to the disk and then renamed over the old one, so a
// crash or a full disk during the write leaves the old file as it was. A
// name that is a symbolic link is followed, so the target is replaced and
// the link stays a link, but only where the kernel would follow it for this
// process as fs.protected_symlinks has it: in a sticky folder that everybody
// may write to (such as /tmp), only a link that is the process's own or the
// folder owner's, so that no other user's link leads the save to a file of
// their choosing. (The rule holds whatever the sysctl says here.) A file the
// process may not write (0444, or someone else's) is not replaced either,
// although the rename would replace it: `echo >` would be refused too.
// Something that is not a regular file (a FIFO, a device, a directory) is
// not replaced. A save that is killed may leave its temporary file behind;
// the next save in that folder removes it. File names are byte strings.

#include <string>
#include <string_view>

namespace wendax {

// Why a replacement failed: the step that failed and its errno text.
struct AtomicWriteError {
  std::string strReason;
};

// The file that writing to `strPath` changes: `strPath` itself, or the end of
// the chain of symbolic links that starts there (relative link texts taken
// against the link's folder). A chain of more than 40 links is left at the
// last link reached. With `pRefusedLink`, a link the kernel would not follow
// for this process (see above) ends the chain there, and is named there;
// otherwise it is left empty.
std::string ResolveSymbolicLinks(const std::string& strPath, std::string* pRefusedLink = nullptr);

// Replaces the contents of the file `strPath` (or of the file a symbolic
// link there leads to) with `bytes`, creating it when it does not exist. The
// file keeps its permission bits; a new one gets 0666 less the umask. False
// with `error` set when nothing was replaced.
bool WriteFileAtomically(const std::string& strPath, std::string_view bytes, AtomicWriteError& error);

}  // namespace wendax
