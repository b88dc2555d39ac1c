/* stdarg.h: variable arguments over the chip's parameter block.
 *
 * A caller pushes its arguments upwards in one block with the first argument highest, directly
 * below the new stack pointer, and the last one lowest; a two-word argument starts on an even
 * word. So the arguments after the last named one lie below it, and a va_list is the address of
 * the highest word not yet read. va_arg reads downwards through the compiler's builtin
 * __builtin_va_arg_rev, which takes the va_list's address and a null pointer of the wanted type,
 * steps the va_list past the argument (to the even word of a two-word one first) and answers the
 * argument's address. The compiler expands the builtin in place of a call when it has C linkage,
 * one parameter and an ellipsis, as declared here. Arguments of the types char and short arrive
 * as int, float as double. */
#ifndef __KV_STDARG_H
#define __KV_STDARG_H

typedef char *va_list;

#ifdef __cplusplus
extern "C" {
#endif
#ifdef __KV__
void *__builtin_va_arg_rev(va_list *, ...);
#else
void *__builtin_va_arg_rev(); /* other compilers: the declaration only */
#endif
#ifdef __cplusplus
}
#endif

#define va_start(ap, last) ((void)((ap) = (char *)&(last)-1))
#define va_arg(ap, type) (*(type *)__builtin_va_arg_rev(&(ap), (type *)0))
#define va_copy(dest, src) ((void)((dest) = (src)))
#define va_end(ap) ((void)(ap))

#endif
