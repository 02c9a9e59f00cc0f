// The terminal standard error goes to, for a progress bar drawn in place.
#pragma once

// Whether standard error is a terminal.
bool errorsOnTerminal();

// The width of standard error's terminal in characters; 80 when it is not known.
int terminalColumns();
