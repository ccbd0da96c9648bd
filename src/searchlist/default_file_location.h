#pragma once
// Where the default file is read from and saved to. A "wendxl02.txt" in the
// start directory is used there, so that setups that keep one beside their
// files keep working; otherwise the file lives in the user's configuration
// folder ($XDG_CONFIG_HOME/wendax, which the caller names), created when it
// is first saved. So a start directory that is read-only, removed, or the
// root never receives the file. Names are byte strings.

#include <string>

namespace wendax {

struct DefaultFileLocation {
  std::string strPath;       // read from here, and saved back here
  bool bInStartDir = false;  // the start directory's own file
};

// The default file for a dialog started in `strStartDir` (ending in '/',
// empty when it was gone), with the configuration folder `strConfigDir`:
// the start directory's "wendxl02.txt" when there is an entry of that name
// (whatever it is: what is no regular file is then refused when read, as
// before) and the start directory is not the root; otherwise the one in
// `strConfigDir`.
DefaultFileLocation LocateDefaultFile(const std::string& strStartDir, const std::string& strConfigDir);

// Makes the folder `strDir` and those missing above it, the new ones with
// the permissions 0700 that configuration folders get. True when it is a
// folder at the end; otherwise false with the reason (its errno text).
bool MakeConfigDirectory(const std::string& strDir, std::string& strReason);

}  // namespace wendax
