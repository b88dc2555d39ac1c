/* string.h: the string functions of the chip's run-time library (kvcrt). */
#ifndef __KV_STRING_H
#define __KV_STRING_H

#include "__kvdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

void *memcpy(void *dest, const void *src, size_t n);
void *memset(void *dest, int c, size_t n);
size_t strlen(const char *s);
int strcmp(const char *a, const char *b);

#ifdef __cplusplus
}
#endif

#endif
