#pragma once
// The options of wendax-cli that choose how hits are printed and in which
// order: --sort and --sortr, --vimgrep and --column, --max-columns (-M) and
// --line-buffered. ParseCommandLine hands them here.

#include <string>

#include "cli/cli_options.h"

namespace wendax {

// Option codes of the long options taken here (-M is --max-columns), apart
// from those of cli_options.cpp.
enum OutputOptionCode : int {
  OPT_SORT = 512,
  OPT_SORTR,
  OPT_VIMGREP,
  OPT_COLUMN,
  OPT_LINE_BUFFERED,
};

// Takes option nOption (with its argument) into `options` when it is one of
// these; returns whether it was, and in strError what is wrong with it.
bool TakeOutputOption(int nOption, const std::string& strArgument, CliOptions& options, std::string& strError);

// What is wrong with the output options given together with the others,
// or "".
std::string OutputOptionConflict(const CliOptions& options);

}  // namespace wendax
