// Program start-up: `_start` sets the stack pointer to `__stackStart` (the linker's stack; it
// grows upwards) and calls `__startup`, which clears the bss (`__bssStart` to `__bssEnd`, since
// the board's loader copies only file bytes), runs the .init calls (`__initCalls`), main
// (`__main`), then the destructors registered with `__addDtor`, last registered first, and
// leaves main's result in gr0. The call returns to the entry point plus 6, where kvrun and the
// board end a program; a jump to itself stands there in case nothing does.
extern __main : label;
extern __initCalls : label;
extern __stackStart : word;
extern __bssStart : word;
extern __bssEnd : word;
global _start : label;
global __startup : label;
global __addDtor : label;
global __runDtors : label;
global __halt : label;

nobits ".bss"
	local __dtorHead : word[1];
end ".bss";

begin ".text"
<_start>
	ar7 = __stackStart set;
	call __startup;
<__halt>
	goto __halt;

// Runs the program; gr0 is main's result. A call stores two words, so the stack pointer stays
// even at every call.
<__startup>
	ar5 = __bssStart set;
	gr7 = __bssStart set;
	gr6 = __bssEnd set;
	gr6 = gr6 - gr7;
	gr7 = false noflags;
<__startupClear>
	if =0 goto __startupInit;
	[ar5++] = gr7 with gr6 = gr6 - 1;
	goto __startupClear;
<__startupInit>
	call __initCalls;
	call __main;
	push gr7;
	push gr7;
	call __runDtors;
	pop gr0;
	pop gr0;
	return;

// Calls each registered destructor node, newest first, and unlinks it. A node is two words: the
// next node's address, then the destructor's address; the destructor is called with the node's
// address as its one argument (a two-word parameter block, the node directly below the new
// stack pointer).
<__runDtors>
	push ar4;
	push ar4;
<__runDtorsNext>
	ar4 = [__dtorHead];
	gr7 = ar4 set;
	gr7;
	if =0 goto __runDtorsDone;
	gr7 = [ar4];
	[__dtorHead] = gr7;
	ar5 = ar4 + 1;
	ar5 = [ar5];
	push ar4;
	push ar4;
	call ar5;
	ar7 -= 2;
	goto __runDtorsNext;
<__runDtorsDone>
	pop ar4;
	pop ar4;
	return;

// __addDtor(node): links the node in front of the chain; the node's first word takes the old
// head. The node lies at the stack pointer minus 3 on entry.
<__addDtor>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = [__dtorHead];
	[ar5] = gr7;
	[__dtorHead] = ar5;
	return;
end ".text";
