/*
 * Passes the arguments to RunCommand and returns its exit status.
 */
#include "cli/command.h"

int main(int argc, char** argv) { return vortelle::RunCommand(argc, argv); }
