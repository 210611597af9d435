#pragma once
// `quillmere check …`: the check engine without a window, for scripts.

// Runs the command line (argv[1] onward) and returns the exit code: 0 finished, 1 a fault
// that ended the run, 2 a usage error, 130 stopped by Ctrl-C or SIGTERM.
int RunCommandLine(int argc, char** argv);
