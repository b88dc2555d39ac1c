/* stdlib.h: the memory and program functions of the chip's run-time library (kvcrt). */
#ifndef __KV_STDLIB_H
#define __KV_STDLIB_H

#include "__kvdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

void *malloc(size_t size);
void free(void *p);
void abort(void);

#ifdef __cplusplus
}
#endif

#endif
