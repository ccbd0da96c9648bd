// wendax-cli: lists the lines of text and HTML files that are similar to a
// search text. See `wendax-cli --help`.

#include <cstdio>

#include "cli/cli_app.h"

int main(int argc, char** argv) { return wendax::RunWendaxCli(argc, argv, stdout, stderr); }
