// For a library preloaded into a program to stand in for one of its functions: the definition it
// stands in front of.
#pragma once

// The next definition of the function `name` after the calling library's own (what the program
// would have called without it), or null.
void* nextDefinition(const char* name);
