// The built-in table of file types by name.

#include "walk/name_types.h"

#include <algorithm>

namespace wendax {

namespace {

using Globs = std::string_view[];

// Maps short type names such as "py" to globs on a file's bare name. Each type has an array of its
// own at namespace scope, and a row of kTypes pairs the name with a span over that array, so the
// table is not built at run time. The rows must stand in name order, which is checked while
// compiling, because the lookup is a binary search. A new type needs both an array and a row in
// its sorted place.
constexpr Globs kAsm = {"*.asm", "*.s", "*.S"};
constexpr Globs kAwk = {"*.awk"};
constexpr Globs kC = {"*.c", "*.h"};
constexpr Globs kCmake = {"CMakeLists.txt", "*.cmake"};
// Case separates "*.C" here from "*.c" in kC, so main.C is cpp and main.c is c. "*.h" stands in
// kC, kCpp and kObjc alike, so util.h belongs to all three types.
constexpr Globs kCpp = {"*.C",  "*.cc",  "*.cpp", "*.cxx", "*.c++", "*.h",   "*.H",
                        "*.hh", "*.hpp", "*.hxx", "*.h++", "*.inl", "*.ipp", "*.tpp"};
constexpr Globs kCs = {"*.cs", "*.csx"};
constexpr Globs kCss = {"*.css", "*.scss", "*.sass", "*.less"};
constexpr Globs kCsv = {"*.csv", "*.tsv"};
constexpr Globs kDart = {"*.dart"};
constexpr Globs kDiff = {"*.diff", "*.patch"};
// "Dockerfile.*" needs the dot: it takes Dockerfile.dev but not plain Dockerfile, which has its
// own entry.
constexpr Globs kDocker = {"Dockerfile", "Dockerfile.*", "*.dockerfile", "Containerfile"};
constexpr Globs kDts = {"*.dts", "*.dtsi"};
constexpr Globs kElisp = {"*.el"};
constexpr Globs kElixir = {"*.ex", "*.exs"};
constexpr Globs kErlang = {"*.erl", "*.hrl"};
constexpr Globs kFortran = {"*.f", "*.F", "*.f77", "*.f90", "*.f95", "*.for"};
constexpr Globs kGo = {"*.go"};
constexpr Globs kGroovy = {"*.groovy", "*.gradle"};
constexpr Globs kHaskell = {"*.hs", "*.lhs"};
constexpr Globs kHtml = {"*.htm", "*.html", "*.xhtml"};
constexpr Globs kIni = {"*.ini", "*.cfg", "*.conf"};
constexpr Globs kJava = {"*.java", "*.jsp"};
constexpr Globs kJs = {"*.js", "*.jsx", "*.mjs", "*.cjs"};
constexpr Globs kJson = {"*.json", "*.jsonl", "*.ndjson"};
constexpr Globs kJulia = {"*.jl"};
constexpr Globs kKconfig = {"Kconfig", "Kconfig.*"};
constexpr Globs kKotlin = {"*.kt", "*.kts"};
constexpr Globs kLatex = {"*.tex", "*.ltx", "*.sty", "*.cls", "*.bib"};
constexpr Globs kLisp = {"*.lisp", "*.lsp", "*.cl", "*.scm", "*.ss", "*.rkt"};
constexpr Globs kLog = {"*.log"};
constexpr Globs kLua = {"*.lua"};
// A glob without a wildcard matches the whole name only, and case counts, so Makefile and makefile
// are both listed.
constexpr Globs kMake = {"Makefile", "makefile", "GNUmakefile", "Kbuild", "*.mk", "*.mak"};
constexpr Globs kMd = {"*.md", "*.markdown", "*.mdown", "*.mkd", "*.mkdn", "*.mdwn"};
constexpr Globs kObjc = {"*.m", "*.mm", "*.h"};
constexpr Globs kOcaml = {"*.ml", "*.mli"};
constexpr Globs kPerl = {"*.pl", "*.pm", "*.pod", "*.t"};
constexpr Globs kPhp = {"*.php", "*.phtml"};
constexpr Globs kProto = {"*.proto"};
constexpr Globs kPy = {"*.py", "*.pyi", "*.pyw"};
constexpr Globs kR = {"*.R", "*.r", "*.Rmd"};
constexpr Globs kRst = {"*.rst"};
constexpr Globs kRuby = {"*.rb", "*.rake", "*.gemspec", "Gemfile", "Rakefile"};
constexpr Globs kRust = {"*.rs"};
constexpr Globs kScala = {"*.scala", "*.sc"};
// The dot files need entries of their own: .bashrc does not end in ".bash", so "*.bash" misses it.
constexpr Globs kSh = {"*.sh",    "*.bash",        "*.zsh",        "*.ksh",  "*.csh",   "*.tcsh",
                       ".bashrc", ".bash_profile", ".bash_logout", ".zshrc", ".profile"};
constexpr Globs kSql = {"*.sql"};
constexpr Globs kSwift = {"*.swift"};
constexpr Globs kTcl = {"*.tcl"};
constexpr Globs kToml = {"*.toml"};
constexpr Globs kTs = {"*.ts", "*.tsx", "*.mts", "*.cts"};
constexpr Globs kTxt = {"*.txt"};
constexpr Globs kVim = {"*.vim", ".vimrc", "vimrc"};
constexpr Globs kXml = {"*.xml", "*.xsd", "*.xsl", "*.xslt", "*.svg", "*.rng"};
constexpr Globs kYaml = {"*.yaml", "*.yml"};
constexpr Globs kZig = {"*.zig"};

// Sorted by name, for FindNameType.
constexpr NameType kTypes[] = {
    {"asm", kAsm},         {"awk", kAwk},       {"c", kC},           {"cmake", kCmake},     {"cpp", kCpp},
    {"cs", kCs},           {"css", kCss},       {"csv", kCsv},       {"dart", kDart},       {"diff", kDiff},
    {"docker", kDocker},   {"dts", kDts},       {"elisp", kElisp},   {"elixir", kElixir},   {"erlang", kErlang},
    {"fortran", kFortran}, {"go", kGo},         {"groovy", kGroovy}, {"haskell", kHaskell}, {"html", kHtml},
    {"ini", kIni},         {"java", kJava},     {"js", kJs},         {"json", kJson},       {"julia", kJulia},
    {"kconfig", kKconfig}, {"kotlin", kKotlin}, {"latex", kLatex},   {"lisp", kLisp},       {"log", kLog},
    {"lua", kLua},         {"make", kMake},     {"md", kMd},         {"objc", kObjc},       {"ocaml", kOcaml},
    {"perl", kPerl},       {"php", kPhp},       {"proto", kProto},   {"py", kPy},           {"r", kR},
    {"rst", kRst},         {"ruby", kRuby},     {"rust", kRust},     {"scala", kScala},     {"sh", kSh},
    {"sql", kSql},         {"swift", kSwift},   {"tcl", kTcl},       {"toml", kToml},       {"ts", kTs},
    {"txt", kTxt},         {"vim", kVim},       {"xml", kXml},       {"yaml", kYaml},       {"zig", kZig},
};

constexpr bool IsSortedByName() {
  for (std::size_t i = 1; i < std::size(kTypes); ++i) {
    // Strictly less, so a name that appears twice fails like one out of order; a prefix sorts
    // first, as "cs" before "css".
    if (!(kTypes[i - 1].name < kTypes[i].name)) return false;
  }
  return true;
}
static_assert(IsSortedByName(), "the types must be sorted by name");

}  // namespace

// The span points into a constant table with static storage, so callers may keep it.
std::span<const NameType> NameTypes() { return kTypes; }

const NameType* FindNameType(std::string_view name) {
  // Finds the first type whose name is not less than the key: "cp" lands on "cpp", "zz" on the
  // end.
  const auto found = std::lower_bound(std::begin(kTypes), std::end(kTypes), name,
                                      [](const NameType& type, std::string_view key) { return type.name < key; });
  // The end is tested before the name is read, and a near hit such as "cpp" for "cp" gives null.
  // Case counts, so "C" is not found.
  return found != std::end(kTypes) && found->name == name ? &*found : nullptr;
}

}  // namespace wendax
