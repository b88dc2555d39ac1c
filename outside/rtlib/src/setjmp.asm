// setjmp and longjmp over the jump buffer that both compilers' try blocks lay out: 14 words, the
// return address, the stack pointer after the return and the registers a call keeps (ar0-ar4,
// ar6, gr0-gr5). `_setjmp` answers 0; `_longjmp(buffer, value)` comes back from it with the
// value (1 for 0).
global _setjmp : label;
global _longjmp : label;
// The jump itself, shared with the exception routines: from the buffer ar5 with the answer gr7.
global __kvLongJump : label;

begin ".text"
// _setjmp(buffer): stores the return address, the stack pointer after the return and the
// registers a call keeps (ar0-ar4, ar6, gr0-gr5); answers 0.
<_setjmp>
	ar5 = ar7 - 2;
	gr7 = [ar5];
	ar5 = ar7 - 3;
	ar5 = [ar5];
	[ar5++] = gr7;
	gr6 = ar7 set;
	gr6 = gr6 - 1;
	gr6 = gr6 - 1;
	[ar5++] = gr6;
	[ar5++] = ar0;
	[ar5++] = ar1;
	[ar5++] = ar2;
	[ar5++] = ar3;
	[ar5++] = ar4;
	[ar5++] = ar6;
	[ar5++] = gr0;
	[ar5++] = gr1;
	[ar5++] = gr2;
	[ar5++] = gr3;
	[ar5++] = gr4;
	[ar5++] = gr5;
	gr7 = false;
	return;

// _longjmp(buffer, value): restores the registers and the stack pointer that _setjmp saved and
// returns to its caller with the value.
<_longjmp>
	ar5 = ar7 - 4;
	gr7 = [ar5++];
	ar5 = [ar5];
	gr7;
	if <>0 goto __kvLongJump;
	gr7 = 1 set;
<__kvLongJump>
	ar5 += 2;
	ar0 = [ar5++];
	ar1 = [ar5++];
	ar2 = [ar5++];
	ar3 = [ar5++];
	ar4 = [ar5++];
	ar6 = [ar5++];
	gr0 = [ar5++];
	gr1 = [ar5++];
	gr2 = [ar5++];
	gr3 = [ar5++];
	gr4 = [ar5++];
	gr5 = [ar5];
	ar5 -= 13;
	gr6 = [ar5++];
	ar7 = [ar5];
	push gr6;
	push gr6;
	return;
end ".text";
