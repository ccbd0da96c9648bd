#pragma once
// A temporary directory for a test's fixture files, removed with everything
// in it when the test ends.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace wendax::testing {

class CTempDir {
 public:
  CTempDir() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "wendax-test-XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
  }
  ~CTempDir() {
    std::error_code error;
    // Make every directory writable again first, so that removal succeeds
    // after tests that took permissions away.
    for (auto it = std::filesystem::recursive_directory_iterator(m_strPath, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(m_strPath, error);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_strPath; }
  std::string operator/(const std::string& strRelative) const { return m_strPath + "/" + strRelative; }

  // Writes `bytes` to the file `strRelative`, creating its directories.
  std::string WriteFile(const std::string& strRelative, const std::string& bytes) const {
    const std::string strPath = *this / strRelative;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + strPath);
    return strPath;
  }

  std::string MakeDir(const std::string& strRelative) const {
    const std::string strPath = *this / strRelative;
    std::filesystem::create_directories(strPath);
    return strPath;
  }

 private:
  std::string m_strPath;
};

}  // namespace wendax::testing
