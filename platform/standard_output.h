// Standard output for what a program prints on request (its help, its version): written whole, or
// said to have failed.
#pragma once

#include <string>

// Writes `text` to standard output and flushes it. False, after one line on standard error
// ("PROGRAM: cannot write to standard output: No space left on device"), when it could not be
// written whole: a full disk, a closed or unwritable output.
bool printWhole(const std::string& program, const std::string& text);
