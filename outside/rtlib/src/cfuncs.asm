// The C functions the kit's headers declare: memcpy, memset, strlen, strcmp, malloc, free and
// abort. They follow the compiler's calling convention: the parameters lie below the return
// address, the first one highest (at the stack pointer minus 3 on entry); a pointer comes back
// in ar5, a number in gr7; only ar5, gr6, gr7 and the flags change. A character takes a word,
// and sizes count words. strcmp compares the characters' low 8 bits as unsigned char.
// malloc hands out blocks from the linker's heap (`__heapStart` to `__heapEnd`): a block is a
// size word (the block's words, the size word included) and the caller's words; free puts a
// block on a free list, and malloc takes the first free block large enough (not split, not
// merged) before it takes new words from the heap. malloc answers 0 when the heap is used up.
// abort ends the program where the start-up ends it, with the result 3 in gr0.
extern __heapStart : word;
extern __heapEnd : word;
extern __halt : label;
global _memcpy : label;
global _memset : label;
global _strlen : label;
global _strcmp : label;
global _malloc : label;
global _free : label;
global _abort : label;

nobits ".bss"
	local __kvHeapTop : word[1];
	local __kvFreeList : word[1];
end ".bss";

begin ".text"
// memcpy(dst, src, n): dst in ar5.
<_memcpy>
	push ar0;
	push ar1;
	ar5 = ar7 - 7;
	gr6 = [ar5++];
	ar1 = [ar5++];
	ar0 = [ar5];
	gr6;
<_memcpyLoop>
	if =0 goto _memcpyDone;
	gr7 = [ar1++];
	[ar0++] = gr7 with gr6 = gr6 - 1;
	goto _memcpyLoop;
<_memcpyDone>
	ar5 = ar7 - 5;
	ar5 = [ar5];
	pop ar1;
	pop ar0;
	return;

// memset(s, c, n): s in ar5.
<_memset>
	push ar0;
	push ar0;
	ar5 = ar7 - 7;
	gr6 = [ar5++];
	gr7 = [ar5++];
	ar0 = [ar5];
	gr6;
<_memsetLoop>
	if =0 goto _memsetDone;
	[ar0++] = gr7 with gr6 = gr6 - 1;
	goto _memsetLoop;
<_memsetDone>
	ar5 = ar7 - 5;
	ar5 = [ar5];
	pop ar0;
	pop ar0;
	return;

// strlen(s): the number of characters before the first 0, in gr7.
<_strlen>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = false;
<_strlenLoop>
	gr6 = [ar5++];
	gr6;
	if =0 goto _strlenDone;
	gr7 = gr7 + 1;
	goto _strlenLoop;
<_strlenDone>
	return;

// strcmp(a, b): negative, 0 or positive in gr7.
<_strcmp>
	push ar0;
	push gr0;
	ar5 = ar7 - 5;
	ar0 = [ar5];
	ar5 = ar7 - 6;
	ar5 = [ar5];
	gr0 = 255 set;
<_strcmpLoop>
	gr6 = [ar0++];
	gr7 = [ar5++];
	gr6 = gr6 and gr0;
	gr7 = gr7 and gr0;
	gr7 = gr6 - gr7;
	if <>0 goto _strcmpDone;
	gr6;
	if <>0 goto _strcmpLoop;
<_strcmpDone>
	pop gr0;
	pop ar0;
	return;

// malloc(n): the block's first word for the caller in ar5, or 0.
<_malloc>
	push ar4;
	push gr0;
	ar5 = ar7 - 5;
	gr7 = [ar5];
	gr7 = gr7 + 1;
	gr6 = 2 set;
	gr6 - gr7;
	if u< goto _mallocSized;
	gr7 = 2 set;
<_mallocSized>
	ar4 = __kvFreeList set;
<_mallocFree>
	ar5 = [ar4];
	gr6 = ar5 set;
	gr6;
	if =0 goto _mallocNew;
	gr6 = [ar5];
	gr6 - gr7;
	if carry goto _mallocReuse;
	ar4 = ar5 + 1;
	goto _mallocFree;
// ar4 holds the address of the link to the block in ar5: unlink it.
<_mallocReuse>
	ar5++;
	gr6 = [ar5];
	[ar4] = gr6;
	goto _mallocDone;
<_mallocNew>
	gr6 = [__kvHeapTop];
	gr6;
	if <>0 goto _mallocTop;
	gr6 = __heapStart set;
<_mallocTop>
	gr0 = gr6 + gr7;
	if carry goto _mallocNone;
	gr6 = __heapEnd set;
	gr6 - gr0;
	if u< goto _mallocNone;
	gr6 = [__kvHeapTop];
	gr6;
	if <>0 goto _mallocTake;
	gr6 = __heapStart set;
<_mallocTake>
	[__kvHeapTop] = gr0;
	ar5 = gr6 set;
	[ar5++] = gr7;
	goto _mallocDone;
<_mallocNone>
	ar5 = 0 set;
<_mallocDone>
	pop gr0;
	pop ar4;
	return;

// free(p): nothing for 0.
<_free>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr6 = ar5 set;
	gr6;
	if =0 goto _freeDone;
	gr7 = [__kvFreeList];
	[ar5] = gr7;
	ar5--;
	[__kvFreeList] = ar5;
<_freeDone>
	return;

<_abort>
	gr0 = 3 set;
	goto __halt;
end ".text";
