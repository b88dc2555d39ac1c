/* stddef.h: the chip's common definitions.
 *
 * A char is one 32-bit word, so sizes count words; a data pointer is one word. size_t is the
 * type of sizeof (unsigned int), ptrdiff_t the type of a pointer difference (int). */
#ifndef __KV_STDDEF_H
#define __KV_STDDEF_H

#include "__kvdefs.h"

typedef int ptrdiff_t;

#ifndef __cplusplus
typedef int wchar_t; /* the type under wchar_t */
#endif

/* The member's distance from the start of its structure, in words: the compiler folds the
 * __offsetof form into a constant, in constant expressions and in code alike. */
#ifdef __cplusplus
extern "C" size_t __offsetof(void *);
#else
size_t __offsetof(void *);
#endif
#define offsetof(type, member) __offsetof((void *)&((type *)0)->member)

#endif
