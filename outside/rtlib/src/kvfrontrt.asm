// The run-time contract of kvfront's code (the older compile path): the destructor chain
// (`__DtorChain`, `__AddDtorChain`, `__RegistryObject`, `__UnwindFor`), the array iterators
// (`__ArrayCtorIterator`, `__ArrayDtorIterator`), the guard of `new` (`__AddFalseDelete`),
// `___pure_virtual`, the type_info
// virtual table that every run-time type descriptor names, and the exception routines
// (`__PrepareException`, `__AddType`, `__DestroyObjects`, `__CompareTypes`, `__NullThrow`,
// `__ReThrow`, `__CheckUnexpected` and the words `_CurrentPart`, `_ThrowBufferDtor`,
// `_StillUncaught`, `_ThrowTypesCnt`).
// The chain is a stack of two-word nodes (the object's address, its destructor's) in the
// library's own words; `__DtorChain` holds the number of words in use, so that the code that
// saves it and stores it back drops what was linked since, and `__UnwindFor` destroys it,
// newest first. A destructor is called with the object's address and 0 (no deallocation).
// A local object links itself with the address of its hidden link word, which holds the
// address to destroy (the object's, or an array's count word) until the call; a base, member or
// temporary with its own address. An array of objects is known by its count word, two words
// before the first element, with a spare word between.
// A try block links a node without destructor whose object word is its jump buffer (its link
// word's third neighbour holds the buffer's address). A throw registers the names of the types
// its object may be caught as, with the object's address for each; `__DestroyObjects` then takes
// the chain's nodes off, destroying their objects, down to the newest try block, and comes back
// from that block's setjmp; a handler asks `__CompareTypes` with its own type's name, which
// leaves the object's address for it in `_CurrentPart`. The thrown object stays until its handler
// ends (`__NullThrow`), which destroys it; a rethrow throws it again. An exception that no try
// block takes, or that a throw list does not list, ends the program through
// abort. There is one thrown object at a time: a throw from a handler replaces the one it
// handles without destroying it.
extern _abort : label;
extern _strcmp : label;
extern _longjmp : label;
global __DtorChain : word;
global __AddDtorChain : label;
global __RegistryObject : label;
global __UnwindFor : label;
global __ArrayCtorIterator : label;
global __ArrayDtorIterator : label;
global __AddFalseDelete : label;
global ___pure_virtual : label;
global __vtbl__for__9type_info : word;
global __PrepareException : label;
global __AddType : label;
global __DestroyObjects : label;
global __CompareTypes : label;
global __NullThrow : label;
global __ReThrow : label;
global __CheckUnexpected : label;
global _CurrentPart : word;
global _ThrowBufferDtor : word;
global _StillUncaught : word;
global _ThrowTypesCnt : word;

// The words of the chain: 512 nodes of two.
const __kvChainWords = 1024;
// The words of the thrown object's type names: 32 pairs of a name and an address.
const __kvTypeWords = 64;

nobits ".bss"
	global __DtorChain : word[1];
	local __kvChain : word[__kvChainWords];
	global _CurrentPart : word[1];
	global _ThrowBufferDtor : word[1];
	global _StillUncaught : word[1];
	global _ThrowTypesCnt : word[1];
	local __kvThrown : word[1];
	local __kvTypes : word[__kvTypeWords];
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

// _AddDtorChain(link, destructor): links the object whose address the link word holds; without
// a destructor, the try block whose jump buffer's address stands two words after the link word.
<__AddDtorChain>
	ar5 = ar7 - 4;
	gr7 = [ar5++];
	ar5 = [ar5];
	gr7;
	if <>0 goto __kvLinkObject;
	ar5 += 2;
<__kvLinkObject>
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
	gr7 = ar5 set;
	gr7;
	if =0 goto __kvUnwindNext;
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

// _PrepareException(): a throw starts; it registers its types next.
<__PrepareException>
	gr7 = false;
	[_ThrowTypesCnt] = gr7;
	[__kvThrown] = gr7;
	return;

// _AddType(name, address): the thrown object may be caught as the type of the name, at the
// address; the first address is the object's own. Names beyond the table's room are dropped.
<__AddType>
	gr7 = [_ThrowTypesCnt];
	gr6 = __kvTypeWords set;
	gr7 - gr6;
	if u< goto __kvTypeRoom;
	return;
<__kvTypeRoom>
	push ar4;
	push gr0;
	gr6 = __kvTypes set;
	gr6 = gr6 + gr7;
	ar4 = gr6 set;
	gr7 = gr7 + 1;
	gr7 = gr7 + 1;
	[_ThrowTypesCnt] = gr7;
	ar5 = ar7 - 6;
	gr0 = [ar5++];
	gr7 = [ar5];
	[ar4++] = gr7;
	[ar4] = gr0;
	gr7 = [__kvThrown];
	gr7;
	if <>0 goto __kvTypeDone;
	[__kvThrown] = gr0;
<__kvTypeDone>
	pop gr0;
	pop ar4;
	return;

// _DestroyObjects(): takes the chain's nodes off, destroying their objects, down to the newest
// try block, and comes back from its setjmp with 1; without one the program ends through abort.
<__DestroyObjects>
	gr7 = [__DtorChain];
	gr7;
	if <>0 goto __kvDestroyNode;
	call _abort;
<__kvDestroyNode>
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	[__DtorChain] = gr7;
	gr6 = __kvChain set;
	gr6 = gr6 + gr7;
	ar5 = gr6 set;
	gr6 = [ar5++];
	ar5 = [ar5];
	gr7 = ar5 set;
	gr7;
	if =0 goto __kvDestroyJump;
	gr7 = false;
	push gr7;
	push gr6;
	call ar5;
	ar7 -= 2;
	goto __DestroyObjects;
<__kvDestroyJump>
	gr7 = 1 set;
	push gr7;
	push gr6;
	call _longjmp;

// _CompareTypes(name): 1 when the thrown object may be caught as the type of the name, whose
// address it then leaves in _CurrentPart; else 0.
<__CompareTypes>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	ar5 = ar7 - 7;
	gr2 = [ar5];
	ar4 = __kvTypes set;
	gr1 = [_ThrowTypesCnt];
<__kvCompareNext>
	gr1;
	if =0 goto __kvCompareDone;
	gr0 = [ar4];
	push gr0;
	push gr2;
	call _strcmp;
	ar7 -= 2;
	gr7;
	if =0 goto __kvCompareFound;
	ar4 += 2;
	gr1 = gr1 - 1;
	gr1 = gr1 - 1;
	goto __kvCompareNext;
<__kvCompareFound>
	ar4++;
	gr7 = [ar4];
	[_CurrentPart] = gr7;
	gr1 = 1 set;
<__kvCompareDone>
	gr7 = gr1;
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	return;

// _NullThrow(0): the handler ends: the thrown object is destroyed.
<__NullThrow>
	ar5 = [_ThrowBufferDtor];
	gr7 = ar5 set;
	gr7;
	if =0 goto __kvNullDone;
	gr7 = false;
	[_ThrowBufferDtor] = gr7;
	gr6 = [__kvThrown];
	push gr7;
	push gr6;
	call ar5;
	ar7 -= 2;
<__kvNullDone>
	return;

// _ReThrow(): throws the object being handled again.
<__ReThrow>
	gr7 = [_ThrowTypesCnt];
	gr7;
	if <>0 goto __DestroyObjects;
	call _abort;
	return;

// _CheckUnexpected(names): an exception leaves a function with a throw list,
// whose type names follow each other, each ended by a 0, with one 0 more at the end. A listed
// type goes on out; any other ends the program through abort.
<__CheckUnexpected>
	push ar4;
	push gr0;
	ar5 = ar7 - 5;
	ar4 = [ar5];
<__kvUnexpectedNext>
	gr7 = [ar4];
	gr7;
	if =0 goto __kvUnexpected;
	push ar4;
	push ar4;
	call __CompareTypes;
	ar7 -= 2;
	gr7;
	if <>0 goto __kvExpected;
<__kvUnexpectedSkip>
	gr7 = [ar4++];
	gr7;
	if <>0 goto __kvUnexpectedSkip;
	goto __kvUnexpectedNext;
<__kvUnexpected>
	call _abort;
<__kvExpected>
	pop gr0;
	pop ar4;
	goto __DestroyObjects;

// A pure virtual function called: the program ends through abort.
<___pure_virtual>
	call _abort;
	return;
end ".text";
