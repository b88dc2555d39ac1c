// The run-time contract of kvfront's code (the older compile path): the destructor chain
// (`__DtorChain`, `__AddDtorChain`, `__RegistryObject`, `__UnwindFor`), the array iterators
// (`__ArrayCtorIterator`, `__ArrayDtorIterator`), the guard of `new` (`__AddFalseDelete`), the
// global operator new and delete under kvfront's names, `___pure_virtual` and the type_info
// virtual table that every run-time type descriptor names.
// The chain is a stack of two-word nodes (the object's address, its destructor's) in the
// library's own words; `__DtorChain` holds the number of words in use, so that the code that
// saves it and stores it back drops what was linked since, and `__UnwindFor` destroys it,
// newest first. A destructor is called with the object's address and 0 (no deallocation).
// A local object links itself with the address of its hidden link word, which holds the
// address to destroy (the object's, or an array's count word) until the call; a base, member or
// temporary with its own address. An array of objects is known by its count word, two words
// before the first element, with a spare word between.
extern _malloc : label;
extern _free : label;
extern _abort : label;
global __DtorChain : word;
global __AddDtorChain : label;
global __RegistryObject : label;
global __UnwindFor : label;
global __ArrayCtorIterator : label;
global __ArrayDtorIterator : label;
global __AddFalseDelete : label;
global __nw__FUi : label;
global __nwa__FUi : label;
global __dl__FPv : label;
global __dla__FPv : label;
global ___pure_virtual : label;
global __vtbl__for__9type_info : word;

// The words of the chain: 512 nodes of two.
const __kvChainWords = 1024;

nobits ".bss"
	global __DtorChain : word[1];
	local __kvChain : word[__kvChainWords];
end ".bss";

data ".data"
	// type_info declares no virtual function: its table is an empty slot.
	global __vtbl__for__9type_info : word[2] = (0, 0);
end ".data";

begin ".text"
// Links the node (object gr6, destructor gr7) on top of the chain; a full chain ends the program
// through abort. Changes ar5, gr6, gr7.
<__kvChainPush>
	push gr6;
	push gr7;
	gr7 = [__DtorChain];
	gr6 = __kvChainWords set;
	gr7 - gr6;
	if u< goto __kvChainRoom;
	call _abort;
<__kvChainRoom>
	gr6 = __kvChain set;
	gr6 = gr6 + gr7;
	ar5 = gr6 set;
	gr7 = gr7 + 1;
	gr7 = gr7 + 1;
	[__DtorChain] = gr7;
	pop gr7;
	pop gr6;
	[ar5++] = gr6;
	[ar5] = gr7;
	return;

// _AddDtorChain(link, destructor): links the object whose address the link word holds.
<__AddDtorChain>
	ar5 = ar7 - 4;
	gr7 = [ar5++];
	ar5 = [ar5];
	gr6 = [ar5];
	call __kvChainPush;
	return;

// _RegistryObject(object, destructor): links the object; answers its address.
<__RegistryObject>
	ar5 = ar7 - 4;
	gr7 = [ar5++];
	gr6 = [ar5];
	call __kvChainPush;
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = ar5 set;
	return;

// _UnwindFor(saved): destroys the objects linked since the chain held saved words, newest
// first, and leaves the chain there. Each node is taken off before its destructor runs.
<__UnwindFor>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	ar5 = ar7 - 7;
	gr0 = [ar5];
<__kvUnwindNext>
	gr1 = [__DtorChain];
	gr0 - gr1;
	if u< goto __kvUnwindOne;
	[__DtorChain] = gr0;
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	return;
<__kvUnwindOne>
	gr1 = gr1 - 1;
	gr1 = gr1 - 1;
	[__DtorChain] = gr1;
	gr6 = __kvChain set;
	gr6 = gr6 + gr1;
	ar4 = gr6 set;
	gr2 = [ar4++];
	ar5 = [ar4];
	gr7 = false;
	push gr7;
	push gr2;
	call ar5;
	ar7 -= 2;
	goto __kvUnwindNext;

// _ArrayCtorIterator(count word, count, element size, constructor, destructor, delete): builds
// the elements with the constructor (none: nothing to build), first to last. With a destructor
// the count is stored in the count word, where the destructor iterator reads it.
<__ArrayCtorIterator>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	ar5 = ar7 - 13;
	gr4 = [ar5++];
	gr3 = [ar5++];
	gr2 = [ar5++];
	gr1 = [ar5++];
	ar4 = [ar5];
	gr4;
	if =0 goto __kvCtorsCounted;
	[ar4] = gr1;
<__kvCtorsCounted>
	ar4 += 2;
	gr0 = ar4 set;
	gr3;
	if =0 goto __kvCtorsDone;
	gr1;
<__kvCtorsNext>
	if =0 goto __kvCtorsDone;
	ar5 = gr3 set;
	push gr0;
	push gr0;
	call ar5;
	ar7 -= 2;
	gr0 = gr0 + gr2;
	gr1 = gr1 - 1;
	goto __kvCtorsNext;
<__kvCtorsDone>
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	gr7 = false;
	return;

// _ArrayDtorIterator(count word, element size, destructor): destroys the elements, last first.
<__ArrayDtorIterator>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	ar5 = ar7 - 11;
	gr3 = [ar5++];
	gr2 = [ar5++];
	ar4 = [ar5];
	gr1 = [ar4];
	gr4 = [ar4];
	gr0 = ar4 set;
	gr0 = gr0 + 1;
	gr0 = gr0 + 1;
	gr4;
<__kvDtorsLast>
	if =0 goto __kvDtorsBack;
	gr0 = gr0 + gr2;
	gr4 = gr4 - 1;
	goto __kvDtorsLast;
<__kvDtorsBack>
	gr3;
	if =0 goto __kvDtorsDone;
	gr1;
<__kvDtorsNext>
	if =0 goto __kvDtorsDone;
	gr0 = gr0 - gr2;
	ar5 = gr3 set;
	gr7 = false;
	push gr7;
	push gr0;
	call ar5;
	ar7 -= 2;
	gr1 = gr1 - 1;
	goto __kvDtorsNext;
<__kvDtorsDone>
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	gr7 = false;
	return;

// _AddFalseDelete(storage, work area, delete): the storage that new got for an object whose
// constructor runs next. Without exceptions nothing has to free it again: it is answered as is.
<__AddFalseDelete>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = ar5 set;
	return;

// operator new (size) and new[] (size): malloc's block; a heap that is used up ends the program
// through abort.
<__nw__FUi>
<__nwa__FUi>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	push gr7;
	push gr7;
	call _malloc;
	ar7 -= 2;
	gr7 = ar5 set;
	gr7;
	if <>0 goto __kvNewDone;
	call _abort;
<__kvNewDone>
	return;

// operator delete (address) and delete[] (address): free.
<__dl__FPv>
<__dla__FPv>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	push gr7;
	push gr7;
	call _free;
	ar7 -= 2;
	return;

// A pure virtual function called: the program ends through abort.
<___pure_virtual>
	call _abort;
	return;
end ".text";
