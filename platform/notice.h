// A modal notice: the text with one OK button, returning when dismissed. Without a display it
// writes the text to standard error instead and returns at once.
#pragma once

void showNotice(const char* text);

// Whether the pictures missing at the start are told in one notice of the show's, which also says
// where the data belongs, instead of in the loader's notice for each: on Windows, where a show
// started from its icon has no standard error to say that. Elsewhere false: each failed load
// raises its own notice, after the line on standard error that names the missing files.
bool oneNoticeForMissingData();
