/* stddef.h: the chip's common definitions.
 *
 * A char is one 32-bit word, so sizes count words; a data pointer is one word. size_t is the
 * type of sizeof (unsigned int), ptrdiff_t the type of a pointer difference (int). */
#ifndef __KV_STDDEF_H
#define __KV_STDDEF_H

#ifndef __KV_SIZE_T
#define __KV_SIZE_T
typedef unsigned int size_t;
#endif

typedef int ptrdiff_t;

#if !defined(__cplusplus) && !defined(__KV_WCHAR_T)
#define __KV_WCHAR_T
typedef int wchar_t; /* the type under wchar_t */
#endif

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void *)0)
#endif
#endif

/* The member's distance from the start of its structure, in words. */
#define offsetof(type, member) ((size_t)((char *)&((type *)0)->member - (char *)0))

#endif
