/* __kvdefs.h: size_t and NULL, which several of the kit's headers define; not for programs. */
#ifndef __KV_DEFS_H
#define __KV_DEFS_H

typedef unsigned int size_t; /* the type of sizeof */

#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void *)0)
#endif

#endif
