// The next definition of a symbol through the dynamic loader.
#include "platform/interpose.h"

#include <dlfcn.h>

void* nextDefinition(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}
