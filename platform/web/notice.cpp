// The notice in the page: the page's own modal dialog (index.html's Module.showNotice) with the
// text and one OK button. A page cannot wait for the viewer inside a call, so this returns at
// once: the dialog stays over the page, keys and clicks going to it alone, until OK; notices
// that come meanwhile follow one after another. Without the page's dialog (a page of someone
// else's), the text goes to the console's log.
#include "platform/notice.h"

#include <emscripten.h>

void showNotice(const char* text)
{
    EM_ASM({
        const text = UTF8ToString($0);
        if (Module.showNotice)
            Module.showNotice(text);
        else
            console.log(text);
    }, text);
}

bool oneNoticeForMissingData()
{
    return false;
}
