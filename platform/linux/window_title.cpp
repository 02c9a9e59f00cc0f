// The window's title on X11: set with the window's properties (platform/linux/window_class.cpp).
#include "platform/window_title.h"

void keepProgramTitle() {}
