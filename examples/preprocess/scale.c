/* An example for kvcpp -p: macros with # and ##, #if, and a header. */
#include "config.h"

#define CAT(a, b) a##b
#define SHOW(x) #x
#define TRACE(fmt, v) trace(fmt, v)

int CAT(buf, BLOCK)[BLOCK * 2];

int scale(int v) {
#if DEBUG
    TRACE("scale %d", v);
#endif
    return v * BLOCK; /* SHOW(BLOCK) gives the text SHOW(BLOCK) */
}

const char *name = SHOW(scale);
