/* stdlib.h: the memory and program functions of the chip's run-time library (kvcrt). */
#ifndef __KV_STDLIB_H
#define __KV_STDLIB_H

#ifndef __KV_SIZE_T
#define __KV_SIZE_T
typedef unsigned int size_t;
#endif

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void *)0)
#endif
#endif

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
