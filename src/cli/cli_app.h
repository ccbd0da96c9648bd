#pragma once
// wendax-cli as a function: the program's whole behaviour between the
// command line and the exit status, writing to the given streams.

#include <cstdio>

namespace wendax {

int RunWendaxCli(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace wendax
