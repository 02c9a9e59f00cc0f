// The page has no window title of the show's own: the page's title stays.
#include "platform/window_title.h"

void keepProgramTitle() {}
