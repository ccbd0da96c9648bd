// The built-in table of file types by name.

#include "walk/name_types.h"

#include <gtest/gtest.h>

#include <string>

#include "text/glob_pattern.h"

namespace wendax {
namespace {

TEST(NameTypes, EveryTypeIsFoundByItsNameAndEachOfItsGlobsCanMatch) {
  ASSERT_FALSE(NameTypes().empty());
  for (const NameType& type : NameTypes()) {
    EXPECT_EQ(FindNameType(type.name), &type) << type.name;
    EXPECT_FALSE(type.globs.empty()) << type.name;
    for (const std::string_view glob : type.globs) {
      // A name made from the glob by filling its star: a glob that cannot
      // match (a typing slip, say) would not match it.
      std::string strName(glob);
      if (const std::size_t nStar = strName.find('*'); nStar != std::string::npos) strName.replace(nStar, 1, "x");
      EXPECT_TRUE(CGlobPattern(glob).Matches(strName)) << type.name << ": " << glob;
    }
  }
  EXPECT_EQ(FindNameType("no such type"), nullptr);
  EXPECT_EQ(FindNameType(""), nullptr);
}

TEST(NameTypes, TypesMatchWithCaseAsWritten) {
  const NameType* pC = FindNameType("c");
  ASSERT_NE(pC, nullptr);
  const auto matches = [](const NameType& type, const std::string& strName) {
    for (const std::string_view glob : type.globs) {
      if (CGlobPattern(glob).Matches(strName)) return true;
    }
    return false;
  };
  EXPECT_TRUE(matches(*pC, "main.c"));
  EXPECT_TRUE(matches(*pC, "main.h"));
  EXPECT_FALSE(matches(*pC, "MAIN.C"));
  EXPECT_TRUE(matches(*FindNameType("cpp"), "MAIN.C"));
  EXPECT_TRUE(matches(*FindNameType("make"), "Makefile"));
  EXPECT_FALSE(matches(*FindNameType("make"), "Makefile.am"));
}

}  // namespace
}  // namespace wendax
