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
// abort. Each exception in flight keeps its object in a slot of its own (see below).
// `__dynamic_cast` and `__throw_bad_cast` serve dynamic_cast through the run-time type
// descriptors that kvfront writes.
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
global __dynamic_cast : label;
global __throw_bad_cast : label;
global _CurrentPart : word;
global _ThrowBufferDtor : word;
global _StillUncaught : word;
global _ThrowTypesCnt : word;
global _ThrowParam : word;

// The words of the chain: 512 nodes of two.
const __kvChainWords = 1024;
// A slot of an exception in flight: its object (as many words as `_ThrowParam` holds), the
// names of its types (32 pairs of a name and an address), their count in words, its destructor,
// the depth of the try block that took it and its state (0 free, staged, committed).
const __kvObjectWords = 128;
const __kvTypeWords = 64;
const __kvTypes = 128;
const __kvCount = 192;
const __kvDtor = 193;
const __kvDepth = 194;
const __kvState = 195;
const __kvSlotWords = 196;
const __kvStaged = 1;
const __kvCommitted = 2;
// Eight exceptions in flight at most: 8 slots, 1568 words.
const __kvSlotCount = 8;
const __kvSlotsWords = 1568;
// An offset no base has: the scan of bases takes any place.
const __kvAnyOffset = 0x80000000;

nobits ".bss"
	global __DtorChain : word[1];
	local __kvChain : word[__kvChainWords];
	global _CurrentPart : word[1];
	global _ThrowBufferDtor : word[1];
	global _StillUncaught : word[1];
	global _ThrowTypesCnt : word[1];
	global _ThrowParam : word[__kvObjectWords];
	local __kvSlots : word[__kvSlotsWords];
	local __kvRecords : word[__kvSlotCount];
	local __kvRecordCount : word[1];
	local __kvCastStatic : word[1];
	local __kvCastTarget : word[1];
	local __kvCastHint : word[1];
	local __kvCastSub : word[1];
end ".bss";

data ".data"
	// type_info declares no virtual function: its table is an empty slot.
	global __vtbl__for__9type_info : word[2] = (0, 0);
	// The encoded names of std::bad_cast and of its base std::exception.
	local __kvBadCastName : word[16] = ("Q23std8bad_cast");
	local __kvExceptionName : word[17] = ("Q23std9exception");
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
	push gr0;
	push gr1;
	ar5 = ar7 - 5;
	gr0 = [ar5];
<__kvUnwindNext>
	gr1 = [__DtorChain];
	gr0 - gr1;
	if u< goto __kvUnwindOne;
	[__DtorChain] = gr0;
	pop gr1;
	pop gr0;
	return;
<__kvUnwindOne>
	call __kvDestroyNewest;
	goto __kvUnwindNext;

// Takes the newest node off the chain (which holds one) and runs its destructor on its object.
// A node without a destructor marks a try block: gr7 answers 0 for it, with its word (the try
// block's jump buffer) in gr6; otherwise gr7 is nonzero.
<__kvDestroyNewest>
	gr7 = [__DtorChain];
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
	if =0 goto __kvDestroyedNone;
	gr7 = false;
	push gr7;
	push gr6;
	call ar5;
	ar7 -= 2;
	gr7 = true;
<__kvDestroyedNone>
	return;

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

// Every exception from its throw to the end of its last handler is a record: a slot of the
// library's own that holds the object (moved there from `_ThrowParam` once its throw has
// registered its types, so that a throw inside a handler or inside a destructor that runs during
// unwinding leaves the object being handled alone), the registered names with their addresses
// moved along, its destructor, the chain depth of the try block that took it (-1 while it
// propagates) and its state. The records form a stack, newest on top: a handler works on the
// newest. A record taken by a try block is handled there until `_NullThrow` ends it; an exception
// that reaches a try block outside that depth (fewer words of the chain in use) leaves the
// handler, whose record it destroys on its way.

// _PrepareException(): a throw starts: a free slot becomes the newest record, staged until its
// object and types are in. More records in flight than the slots end the program through abort.
<__PrepareException>
	push ar4;
	push gr0;
	gr7 = [__kvRecordCount];
	gr6 = __kvSlotCount set;
	gr7 - gr6;
	if u< goto __kvPrepareRoom;
	call _abort;
<__kvPrepareRoom>
	ar4 = __kvSlots set;
<__kvPrepareFree>
	ar5 = ar4 + __kvState;
	gr7 = [ar5];
	gr7;
	if =0 goto __kvPrepareTake;
	ar4 += __kvSlotWords;
	goto __kvPrepareFree;
<__kvPrepareTake>
	gr7 = __kvStaged set;
	[ar5] = gr7;
	gr7 = false;
	ar5 = ar4 + __kvCount;
	[ar5++] = gr7;
	[ar5++] = gr7;
	gr6 = -1 set;
	[ar5] = gr6;
	[_ThrowTypesCnt] = gr7;
	gr0 = [__kvRecordCount];
	gr6 = __kvRecords set;
	gr6 = gr6 + gr0;
	ar5 = gr6 set;
	[ar5] = ar4;
	gr0 = gr0 + 1;
	[__kvRecordCount] = gr0;
	pop gr0;
	pop ar4;
	return;

// The newest record's slot in ar5, 0 when there is none (the flags tell). Changes ar5, gr6, gr7.
<__kvNewest>
	gr7 = [__kvRecordCount];
	gr7;
	if =0 goto __kvNewestNone;
	gr6 = __kvRecords set;
	gr6 = gr6 + gr7;
	gr6 = gr6 - 1;
	ar5 = gr6 set;
	ar5 = [ar5];
	gr7 = ar5 set;
	gr7;
	return;
<__kvNewestNone>
	ar5 = gr7 set;
	gr7;
	return;

// _AddType(name, address): the thrown object may be caught as the type of the name, at the
// address. Names beyond the table's room are dropped.
<__AddType>
	push ar4;
	push gr0;
	call __kvNewest;
	if =0 goto __kvTypeDone;
	ar4 = ar5 + __kvCount;
	gr0 = [ar4];
	gr6 = __kvTypeWords set;
	gr0 - gr6;
	if u>= goto __kvTypeDone;
	gr7 = ar5 set;
	gr6 = __kvTypes set;
	gr7 = gr7 + gr6;
	gr7 = gr7 + gr0;
	gr0 = gr0 + 1;
	gr0 = gr0 + 1;
	[ar4] = gr0;
	[_ThrowTypesCnt] = gr0;
	ar4 = gr7 set;
	ar5 = ar7 - 6;
	gr6 = [ar5++];
	gr7 = [ar5];
	[ar4++] = gr7;
	[ar4] = gr6;
<__kvTypeDone>
	pop gr0;
	pop ar4;
	return;

// _DestroyObjects(): the newest exception propagates. A staged one first moves its object from
// _ThrowParam into its slot, with every address registered inside the buffer. Then the chain's
// nodes come off, their objects destroyed, down to the newest try block; the handlers outside
// whose depth that block lies are left, their exceptions destroyed, and the block's setjmp comes
// back with 1. Without a try block, or without an exception, the program ends through abort.
<__DestroyObjects>
	call __kvNewest;
	if <>0 goto __kvPropagate;
	call _abort;
<__kvPropagate>
	gr7 = ar5 set;
	ar4 = gr7 set;
	ar5 = ar4 + __kvDepth;
	gr7 = -1 set;
	[ar5++] = gr7;
	gr7 = [ar5];
	gr6 = __kvStaged set;
	gr7 - gr6;
	if <>0 goto __kvUnwindChain;
	gr7 = __kvCommitted set;
	[ar5] = gr7;
	ar5 = ar4 + __kvDtor;
	gr7 = [_ThrowBufferDtor];
	[ar5] = gr7;
	// The object, word by word.
	ar5 = _ThrowParam set;
	gr7 = ar4 set;
	ar3 = gr7 set;
	gr0 = __kvObjectWords set;
<__kvMoveWord>
	gr7 = [ar5++];
	[ar3++] = gr7;
	gr0 = gr0 - 1;
	if <>0 goto __kvMoveWord;
	// The addresses inside the buffer follow the object.
	ar5 = ar4 + __kvCount;
	gr0 = [ar5];
	gr7 = ar4 set;
	gr6 = __kvTypes set;
	gr7 = gr7 + gr6;
	ar3 = gr7 set;
	gr1 = _ThrowParam set;
	gr2 = ar4 set;
	gr2 = gr2 - gr1;
	gr3 = __kvObjectWords set;
<__kvMoveAddress>
	gr0;
	if =0 goto __kvUnwindChain;
	ar3++;
	gr7 = [ar3];
	gr6 = gr7 - gr1;
	gr6 - gr3;
	if u>= goto __kvAddressKept;
	gr7 = gr7 + gr2;
	[ar3] = gr7;
<__kvAddressKept>
	ar3++;
	gr0 = gr0 - 1;
	gr0 = gr0 - 1;
	goto __kvMoveAddress;
<__kvUnwindChain>
	gr7 = [__DtorChain];
	gr7;
	if <>0 goto __kvDestroyNode;
	call _abort;
<__kvDestroyNode>
	call __kvDestroyNewest;
	gr7;
	if =0 goto __kvDeliver;
	goto __kvUnwindChain;
// The try block's jump buffer in gr6: the handlers taken outside its depth end first.
<__kvDeliver>
	gr4 = gr6;
	gr5 = [__DtorChain];
<__kvLeaveNext>
	gr0 = [__kvRecordCount];
	gr0 = gr0 - 1;
	gr0 = gr0 - 1;
	if < goto __kvJump;
	gr6 = __kvRecords set;
	gr6 = gr6 + gr0;
	ar2 = gr6 set;
	ar3 = [ar2];
	gr7 = ar3 set;
	gr6 = __kvDepth set;
	gr7 = gr7 + gr6;
	ar5 = gr7 set;
	gr7 = [ar5];
	gr7;
	if < goto __kvJump;
	gr5 - gr7;
	if >= goto __kvJump;
	// Left: the newest record moves down over it, the slot's object is destroyed and freed.
	gr7 = ar2 set;
	gr6 = 1 set;
	gr7 = gr7 + gr6;
	ar5 = gr7 set;
	gr7 = [ar5];
	[ar2] = gr7;
	gr7 = [__kvRecordCount];
	gr7 = gr7 - 1;
	[__kvRecordCount] = gr7;
	call __kvEndRecord;
	goto __kvLeaveNext;
<__kvJump>
	call __kvNewest;
	ar5 += __kvDepth;
	[ar5] = gr5;
	gr7 = 1 set;
	push gr7;
	push gr4;
	call _longjmp;

// Destroys the object of the slot ar3 and frees the slot. Changes ar5, gr6, gr7.
<__kvEndRecord>
	gr7 = ar3 set;
	gr6 = __kvDtor set;
	gr7 = gr7 + gr6;
	ar5 = gr7 set;
	ar5 = [ar5];
	gr7 = ar5 set;
	gr7;
	if =0 goto __kvEndFree;
	gr7 = false;
	push gr7;
	push ar3;
	call ar5;
	ar7 -= 2;
<__kvEndFree>
	gr7 = ar3 set;
	gr6 = __kvState set;
	gr7 = gr7 + gr6;
	ar5 = gr7 set;
	gr7 = false;
	[ar5] = gr7;
	return;

// _CompareTypes(name): 1 when the newest exception may be caught as the type of the name, whose
// address it then leaves in _CurrentPart; else 0.
<__CompareTypes>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	ar5 = ar7 - 7;
	gr2 = [ar5];
	gr1 = false;
	call __kvNewest;
	if =0 goto __kvCompareDone;
	ar4 = ar5 + __kvCount;
	gr1 = [ar4];
	ar4 = ar5 + __kvTypes;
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

// _NullThrow(0): the newest exception's handler ends: its object is destroyed, its slot freed.
<__NullThrow>
	call __kvNewest;
	if =0 goto __kvNullDone;
	push ar3;
	push ar3;
	gr7 = ar5 set;
	ar3 = gr7 set;
	gr7 = [__kvRecordCount];
	gr7 = gr7 - 1;
	[__kvRecordCount] = gr7;
	call __kvEndRecord;
	pop ar3;
	pop ar3;
<__kvNullDone>
	return;

// _ReThrow(): throws the exception being handled again; without one the program ends through
// abort.
<__ReThrow>
	call __kvNewest;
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

// _dynamic_cast(complete type, static type, target type, hint): the words to add to a pointer
// to a sub-object of the static type in an object of the complete type to reach its target
// sub-object, -1 when there is none. A type is its run-time descriptor: the name's address, the
// type_info table, the (descriptor, offset in words) pairs of the public bases ended by (0, 1),
// then those of all bases ended by (0, 0). Two descriptors are the same type when they are one
// or their names are (each unit writes its own). The sub-object is the static type's only place
// among all the bases; a hint above 0 (one more than the static type's offset in the target,
// a non-virtual base) names the target that holds it, when the complete type has a public
// target there; otherwise the target must be the complete type or its only public base of the
// type, and the static type public in it.
<__dynamic_cast>
	push ar4;
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	push ar3;
	ar5 = ar7 - 14;
	gr7 = [ar5++];
	[__kvCastHint] = gr7;
	gr7 = [ar5++];
	[__kvCastTarget] = gr7;
	gr7 = [ar5++];
	[__kvCastStatic] = gr7;
	gr4 = [ar5];
	// The sub-object's place.
	gr3 = false;
	gr6 = gr4;
	gr7 = [__kvCastStatic];
	call __kvSameType;
	gr7;
	if <>0 goto __kvCastPlaced;
	call __kvAllBases;
	gr5 = [__kvCastStatic];
	gr1 = __kvAnyOffset set;
	call __kvScan;
	gr2 - 1;
	if <>0 goto __kvCastFails;
<__kvCastPlaced>
	[__kvCastSub] = gr3;
	// A hint: the target that holds the sub-object at that offset.
	gr1 = [__kvCastHint];
	gr1;
	if <= goto __kvCastGeneral;
	gr1 = gr1 - 1;
	gr1 = gr3 - gr1;
	gr6 = gr4;
	gr7 = [__kvCastTarget];
	call __kvSameType;
	gr7;
	if =0 goto __kvCastHintBase;
	gr1;
	if =0 goto __kvCastFound;
	goto __kvCastGeneral;
<__kvCastHintBase>
	call __kvPublicBases;
	gr5 = [__kvCastTarget];
	call __kvScan;
	gr2;
	if <>0 goto __kvCastFound;
// The complete type or its only public base of the target type, from a public sub-object.
<__kvCastGeneral>
	gr1 = false;
	gr6 = gr4;
	gr7 = [__kvCastTarget];
	call __kvSameType;
	gr7;
	if <>0 goto __kvCastPublic;
	call __kvPublicBases;
	gr5 = [__kvCastTarget];
	gr1 = __kvAnyOffset set;
	call __kvScan;
	gr2 - 1;
	if <>0 goto __kvCastFails;
	gr1 = gr3;
<__kvCastPublic>
	gr6 = gr4;
	gr7 = [__kvCastStatic];
	call __kvSameType;
	gr7;
	if <>0 goto __kvCastFound;
	push gr1;
	push gr1;
	call __kvPublicBases;
	gr5 = [__kvCastStatic];
	gr1 = __kvAnyOffset set;
	call __kvScan;
	pop gr1;
	pop gr1;
	gr2;
	if =0 goto __kvCastFails;
// The target at gr1.
<__kvCastFound>
	gr7 = [__kvCastSub];
	gr7 = gr1 - gr7;
	goto __kvCastDone;
<__kvCastFails>
	gr7 = -1 set;
<__kvCastDone>
	pop ar3;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	pop ar4;
	return;

// ar4 = the first pair of the public bases of the descriptor gr4. Changes gr6, gr7.
<__kvPublicBases>
	gr7 = gr4;
	gr7 = gr7 + 1;
	gr7 = gr7 + 1;
	ar4 = gr7 set;
	return;

// ar4 = the first pair of all the bases of the descriptor gr4. Changes gr6, gr7.
<__kvAllBases>
	call __kvPublicBases;
<__kvAllBasesNext>
	gr7 = [ar4++];
	ar4++;
	gr7;
	if <>0 goto __kvAllBasesNext;
	return;

// Scans the pairs from ar4 on for the type gr5, at the offset gr1 unless that is
// __kvAnyOffset: gr2 = 0 none, 1 one place, 2 more than one; gr3 = the first place found.
// Changes ar4, ar5, gr0, gr6, gr7.
<__kvScan>
	gr2 = false;
<__kvScanNext>
	gr6 = [ar4++];
	gr0 = [ar4++];
	gr6;
	if =0 goto __kvScanDone;
	gr7 = gr5;
	call __kvSameType;
	gr7;
	if =0 goto __kvScanNext;
	gr7 = __kvAnyOffset set;
	gr7 - gr1;
	if =0 goto __kvScanAny;
	gr0 - gr1;
	if <>0 goto __kvScanNext;
<__kvScanAny>
	gr2;
	if <>0 goto __kvScanAgain;
	gr2 = 1 set;
	gr3 = gr0;
	goto __kvScanNext;
<__kvScanAgain>
	gr0 - gr3;
	if =0 goto __kvScanNext;
	gr2 = 2 set;
	goto __kvScanNext;
<__kvScanDone>
	return;

// gr7 = 1 when the descriptors gr6 and gr7 are the same type, else 0. Changes ar5, gr6, gr7.
<__kvSameType>
	gr6 - gr7;
	if =0 goto __kvSameYes;
	ar5 = gr6 set;
	gr6 = [ar5];
	ar5 = gr7 set;
	gr7 = [ar5];
	push gr7;
	push gr6;
	call _strcmp;
	ar7 -= 2;
	gr7;
	if =0 goto __kvSameYes;
	gr7 = false;
	return;
<__kvSameYes>
	gr7 = 1 set;
	return;

// _throw_bad_cast(): a dynamic_cast to a reference failed: throws an object of std::bad_cast,
// which handlers of it or of std::exception take.
<__throw_bad_cast>
	call __PrepareException;
	gr7 = false;
	[_ThrowBufferDtor] = gr7;
	[_ThrowParam] = gr7;
	gr7 = _ThrowParam set;
	gr6 = __kvBadCastName set;
	push gr7;
	push gr6;
	call __AddType;
	ar7 -= 2;
	gr7 = _ThrowParam set;
	gr6 = __kvExceptionName set;
	push gr7;
	push gr6;
	call __AddType;
	ar7 -= 2;
	goto __DestroyObjects;

// A pure virtual function called: the program ends through abort.
<___pure_virtual>
	call _abort;
	return;
end ".text";
