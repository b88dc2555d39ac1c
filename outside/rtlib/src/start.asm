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

// Calls the registered destructor nodes, newest first, each unlinked before its call. A node
// holds the object's address, the destructor's address and a word the library uses as the
// link; a node whose object word is 0 describes an array: then follow the array's address, its
// number of elements and an element's size, and the destructor is called for every element,
// the last one first. A destructor is called with the object's address as its one parameter.
<__runDtors>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
<__runDtorsNext>
	ar4 = [__dtorHead];
	gr7 = ar4 set;
	gr7;
	if =0 goto __runDtorsDone;
	ar5 = ar4 + 2;
	gr7 = [ar5];
	[__dtorHead] = gr7;
	gr1 = [ar4];
	gr1;
	if =0 goto __runDtorsArray;
	call __runDtorsOne;
	goto __runDtorsNext;
<__runDtorsArray>
	ar5 = ar4 + 3;
	gr1 = [ar5++];
	gr0 = [ar5++];
	gr2 = [ar5];
	gr0;
	if =0 goto __runDtorsNext;
	gr0 = gr0 - 1;
<__runDtorsLast>
	if =0 goto __runDtorsElements;
	gr1 = gr1 + gr2;
	gr0 = gr0 - 1;
	goto __runDtorsLast;
<__runDtorsElements>
	ar5 = ar4 + 4;
	gr0 = [ar5];
<__runDtorsElement>
	call __runDtorsOne;
	gr1 = gr1 - gr2;
	gr0 = gr0 - 1;
	if <>0 goto __runDtorsElement;
	goto __runDtorsNext;
<__runDtorsDone>
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	return;
// Calls the destructor of node ar4 with the object gr1.
<__runDtorsOne>
	ar5 = ar4 + 1;
	ar5 = [ar5];
	push gr1;
	push gr1;
	call ar5;
	ar7 -= 2;
	return;

// __addDtor(node): links the node in front of the chain through its third word. The node lies
// at the stack pointer minus 3 on entry.
<__addDtor>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = [__dtorHead];
	ar5 += 2;
	[ar5] = gr7;
	ar5 -= 2;
	[__dtorHead] = ar5;
	return;
end ".text";
