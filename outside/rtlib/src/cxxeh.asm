// The C++ run-time contract of the generated code: the chains of object tables and try blocks,
// throwing and catching (`__allocateThrownObject`, `__throwObject`, `__exceptionCatched`,
// `__destroyThrownObject`, `__curThrownObject`), `__typeid`, `__dynamicCast` and `__pureCall`
// (`_setjmp`, which the compiler calls for a try block, is kvcrt.lib's),
// over the records the compiler lays out:
// - object table: the count of registered objects, the previous table, then per object its
//   address and its destructor's;
// - try block: the previous try block, the object table current at its entry, its catch-types
//   record, two words, then the 14-word jump buffer (word 4); the catch-types record's kind tells
//   a function's throw list from a try statement (the jump buffer of a throw list is only marked,
//   and a noexcept one sets no object table);
// - catch types: the kind (0 handlers, 2 a throw list), the count, then one
//   catch-information address per handler (0 for catch (...));
// - catch information: a flags word (1 fundamental, 2 const, 4 volatile, 8 reference, 16
//   pointer, 32 class), then for a class the number of base entries and per base its catch
//   information, its offset and the offset of the virtual-base pointer it is reached through (-1
//   for none); for a reference, a pointer or a qualified type the address of the next record;
// - run-time type record, in the word before a virtual table's first slot: the sub-object's
//   offset in the complete object (or, negative, the offset of the word that holds the complete
//   object's address), the complete class's catch and type information, then path entries.
// A thrown object is allocated behind a two-word header (its catch information, its
// destructor). Every handler that has taken an exception and not yet ended is an entry of a
// stack of handlers: the exception it handles, the try block that was current when it took it
// (its try block's previous one) and a word for the thrown pointer moved to a base. A handler's
// end pops its entry, and an exception taken by a try block at or outside that level leaves the
// handlers above it, whose entries it pops; a popped entry's exception is destroyed and freed
// unless it is being thrown again or an outer entry still handles it, so that a rethrow caught
// inside its own handler keeps the object alive for the outer one. A rethrow takes the
// innermost entry's exception. A handler matches when its type, without a reference and
// top-level qualifiers, is the thrown type's record, a public unambiguous base class of it (the
// object is then adjusted to the base), or a pointer the thrown pointer converts to: to the same
// type with at least its qualifiers at every level (const at every level above one that adds
// any), or, at the first level, to a public unambiguous base class, when the handler sees the
// pointer moved to the base (a null pointer stays null) in its entry's word while the object
// keeps the pointer as thrown, or, at the first level, to cv void (the catch information of
// void, which the compiler names "___void__catch_info", stands here too, weak as the compiler's
// copies are); a thrown null pointer constant matches every pointer; catch (...)
// matches everything. An exception that no try block takes, or that a
// throw list does not list, ends the program through abort, as does a call of a pure virtual
// function. `__typeid` of a null object throws a std::bad_typeid, a failing `dynamic_cast` to a
// reference a std::bad_cast: an object of one word without a destructor, whose catch
// information (the compiler's "___class._std.8.8bad_typeid__catch_info" and
// "___class._std.8.8bad_cast__catch_info", a class without bases) stands here too, weak as the
// compiler's copies are, so that a unit that declares the class with bases of its own keeps its
// record.
// The class information of std::type_info, which every type-information record names in its
// first word, stands here under both of its names (with and without run-time type records): the
// class has no virtual functions, so it is one run-time type record with no table after it.
extern _malloc : label;
extern _free : label;
extern _abort : label;
// Comes back from the _setjmp of the jump buffer ar5 with the answer gr7 (setjmp.asm).
extern __kvLongJump : label;
global __curObjectTable : word;
global __curTryBlock : word;
global __curThrownObject : word;
global __noexceptSpecifictionCatchTypes : word;
global __allocateThrownObject : label;
global __throwObject : label;
global __exceptionCatched : label;
global __destroyThrownObject : label;
global __typeid : label;
global __dynamicCast : label;
global __pureCall : label;
global __class._std.8.8type_info__class_rinfo : word;
global __class._std.8.8type_info__class_info : word;
weak ___void__catch_info : word;
weak ___class._std.8.8bad_cast__catch_info : word;
weak ___class._std.8.8bad_typeid__catch_info : word;

// The words of the stack of handlers: 64 entries of three words.
const __kvHandlerWords = 192;

data ".data"
	global __curObjectTable : word[1] = (0);
	global __curTryBlock : word[1] = (0);
	global __curThrownObject : word[1] = (0);
	global __noexceptSpecifictionCatchTypes : word[2] = (2, 0);
	local __kvInFlight : word[1] = (0);
	local __kvHandlers : word[__kvHandlerWords] = (0 dup __kvHandlerWords);
	local __kvHandlerTop : word[1] = (__kvHandlers + 0);
	local __kvCaught : word[1] = (0);
	local __kvAdjusted : word[1] = (0);
	local __kvCastClass : word[1] = (0);
	local __kvCastPointer : word[1] = (0);
	global __class._std.8.8type_info__class_rinfo : word[1] = (__kvTypeInfoRtti + 0);
	global __class._std.8.8type_info__class_info : word[1] = (0);
	local __kvTypeInfoCatch : word[2] = (32, 0);
	local __kvTypeInfoType : word[15] = (__class._std.8.8type_info__class_rinfo + 0, "std::type_info");
	local __kvTypeInfoRtti : word[4] = (0, __kvTypeInfoCatch + 0, __kvTypeInfoType + 0, 0);
	weak ___void__catch_info : word[1] = (1);
	weak ___class._std.8.8bad_cast__catch_info : word[2] = (32, 0);
	weak ___class._std.8.8bad_typeid__catch_info : word[2] = (32, 0);
end ".data";

begin ".text"
// __allocateThrownObject(size): storage for the object about to be thrown, in ar5.
<__allocateThrownObject>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	gr6 = 2 set;
	gr7 = gr7 + gr6;
	push gr7;
	push gr7;
	call _malloc;
	ar7 -= 2;
	gr7 = ar5 set;
	gr7;
	if <>0 goto __kvAllocated;
	call _abort;
<__kvAllocated>
	[__kvInFlight] = ar5;
	ar5 += 2;
	gr7 = ar5 set;
	return;

// __exceptionCatched(): a handler has taken the exception.
<__exceptionCatched>
	gr7 = 1 set;
	[__kvCaught] = gr7;
	return;

// __destroyThrownObject(): the innermost handler has ended.
<__destroyThrownObject>
	ar5 = [__kvHandlerTop];
	gr7 = ar5 set;
	gr6 = __kvHandlers set;
	gr7 - gr6;
	if =0 goto __kvDestroyDone;
	call __kvPopHandler;
<__kvDestroyDone>
	return;

// Pops the innermost handler's entry and destroys and frees its exception, unless that is being
// thrown again or an outer entry still handles it. Changes ar5, gr6, gr7.
<__kvPopHandler>
	ar5 = [__kvHandlerTop];
	ar5 -= 3;
	[__kvHandlerTop] = ar5;
	gr6 = [ar5];
	gr7 = [__kvInFlight];
	gr7 - gr6;
	if =0 goto __kvPopDone;
	push gr5;
	push gr5;
	gr5 = __kvHandlers set;
<__kvPopScan>
	gr7 = ar5 set;
	gr7 - gr5;
	if =0 goto __kvPopDestroy;
	ar5 -= 3;
	gr7 = [ar5];
	gr7 - gr6;
	if <>0 goto __kvPopScan;
	pop gr5;
	pop gr5;
	return;
<__kvPopDestroy>
	pop gr5;
	pop gr5;
	ar5 = gr6 set;
	push ar5;
	push ar5;
	gr7 = ar5 set;
	gr6 = 2 set;
	gr7 = gr7 + gr6;
	ar5++;
	ar5 = [ar5];
	gr6 = ar5 set;
	gr6;
	if =0 goto __kvPopFree;
	push gr7;
	push gr7;
	call ar5;
	ar7 -= 2;
<__kvPopFree>
	call _free;
	ar7 -= 2;
<__kvPopDone>
	return;

// __throwObject(catch information, destructor): throws the object last allocated; with two
// null arguments throws the exception of the innermost handler again. Never returns: the registers
// it uses are those of the thrower, which the chosen try block's _setjmp restores.
<__throwObject>
	ar5 = ar7 - 3;
	gr0 = [ar5];
	ar5 = ar7 - 4;
	gr1 = [ar5];
	gr2 = gr0 or gr1;
	if <>0 goto __kvThrowNew;
	ar5 = [__kvHandlerTop];
	gr2 = ar5 set;
	gr6 = __kvHandlers set;
	gr2 - gr6;
	if =0 goto __kvTerminate;
	ar5 -= 3;
	gr2 = [ar5];
	[__kvInFlight] = gr2;
	goto __kvSearch;
<__kvThrowNew>
	ar2 = [__kvInFlight];
	[ar2++] = gr0;
	[ar2] = gr1;
// The try blocks from the innermost outwards.
<__kvSearch>
	ar4 = [__curTryBlock];
	gr0 = ar4 set;
	gr0;
	if =0 goto __kvTerminate;
	ar5 = ar4 + 2;
	ar1 = [ar5];
// A throw list of no types (noexcept) lets nothing through; its try block has no
// object table of its own to unwind to.
	gr4 = [ar1];
	gr6 = 2 set;
	gr4 - gr6;
	if <>0 goto __kvUnwindFirst;
	ar1++;
	gr5 = [ar1];
	ar1--;
	gr5;
	if =0 goto __kvTerminate;
<__kvUnwindFirst>
	ar5 = ar4 + 1;
	gr0 = [ar5];
// A destructor the unwinding runs may throw and catch an exception of its own, which takes the
// in-flight word: the exception being unwound is kept on the stack meanwhile.
	gr7 = [__kvInFlight];
	push gr7;
	push gr7;
	call __kvUnwindTo;
	pop gr7;
	pop gr7;
	[__kvInFlight] = gr7;
	gr4 = [ar1];
	gr0 = [ar4];
	[__curTryBlock] = gr0;
	ar1++;
	gr5 = [ar1++];
	gr3 = 1 set;
<__kvHandler>
	gr5;
	if =0 goto __kvNoHandler;
	gr6 = [ar1++];
	gr6;
	if =0 goto __kvAny;
	call __kvMatch;
	if <>0 goto __kvFound;
	gr3 = gr3 + 1;
	gr5 = gr5 - 1;
	goto __kvHandler;
// No listed type matched: a try statement passes the exception on; a specification ends it.
<__kvNoHandler>
	gr6 = 2 set;
	gr4 - gr6;
	if <>0 goto __kvSearch;
<__kvTerminate>
	call _abort;
<__kvAny>
	ar5 = [__kvInFlight];
	ar5 += 2;
	gr7 = ar5 set;
<__kvFound>
	gr6 = 2 set;
	gr4 - gr6;
	if =0 goto __kvSearch;
	[__curThrownObject] = gr7;
	call __kvLeaveHandlers;
	ar5 = [__kvHandlerTop];
	gr6 = ar5 set;
	gr7 = __kvHandlers set;
	gr2 = __kvHandlerWords set;
	gr7 = gr7 + gr2;
	gr6 - gr7;
	if =0 goto __kvTerminate;
	gr7 = [__kvInFlight];
	[ar5++] = gr7;
	gr7 = [ar4];
	[ar5++] = gr7;
// A pointer moved to a base stays in the entry for as long as its handler runs.
	gr7 = [__kvAdjusted];
	[ar5] = gr7;
	gr6 = [__curThrownObject];
	gr7 = __kvAdjusted set;
	gr6 - gr7;
	if <>0 goto __kvEntered;
	gr7 = ar5 set;
	[__curThrownObject] = gr7;
<__kvEntered>
	ar5++;
	[__kvHandlerTop] = ar5;
	gr7 = false;
	[__kvInFlight] = gr7;
	[__kvCaught] = gr7;
	ar5 = ar4 + 4;
	gr7 = gr3 set;
	goto __kvLongJump;

// Pops the entries of the handlers that the try block ar4 leaves by taking the exception: those
// whose level reaches ar4 through the chain of previous try blocks. Changes ar0, gr0, gr1 and
// what __kvPopHandler changes.
<__kvLeaveHandlers>
	ar5 = [__kvHandlerTop];
	gr0 = ar5 set;
	gr1 = __kvHandlers set;
	gr0 - gr1;
	if =0 goto __kvLeft;
	ar5 -= 2;
	ar0 = [ar5];
	gr1 = ar4 set;
<__kvLeaveWalk>
	gr0 = ar0 set;
	gr0;
	if =0 goto __kvLeft;
	gr0 - gr1;
	if =0 goto __kvLeaveOne;
	ar0 = [ar0];
	goto __kvLeaveWalk;
<__kvLeaveOne>
	call __kvPopHandler;
	goto __kvLeaveHandlers;
<__kvLeft>
	return;

// Destroys the objects of the tables above the table gr0, innermost first. An entry whose
// object field is 0 holds an object that was never made (a temporary of a path not taken).
<__kvUnwindTo>
	ar6 = [__curObjectTable];
	gr2 = ar6 set;
	gr2 - gr0;
	if =0 goto __kvUnwound;
	gr2;
	if =0 goto __kvUnwound;
	gr2 = [ar6];
<__kvUnwindEntry>
	gr2;
	if =0 goto __kvUnwindTable;
	gr2 = gr2 - 1;
	[ar6] = gr2;
	gr6 = gr2 + gr2;
	gr7 = ar6 set;
	gr6 = gr6 + gr7;
	ar5 = gr6 set;
	ar5 += 2;
	gr6 = [ar5++];
	ar5 = [ar5];
	gr6;
	if =0 goto __kvUnwindNext;
	push gr6;
	push gr6;
	call ar5;
	ar7 -= 2;
<__kvUnwindNext>
	gr2 = [ar6];
	goto __kvUnwindEntry;
<__kvUnwindTable>
	ar5 = ar6 + 1;
	gr2 = [ar5];
	[__curObjectTable] = gr2;
	goto __kvUnwindTo;
<__kvUnwound>
	return;

// Whether the handler type gr6 takes the thrown exception: the flags say not zero when it
// does, and gr7 is then the object's address as the handler sees it. Changes ar0, ar3, ar5, gr0,
// gr1, gr2, gr6, gr7.
<__kvMatch>
	ar3 = gr6 set;
	gr7 = [ar3];
	gr2 = 8 set;
	gr2 = gr7 and gr2;
	if =0 goto __kvMatchHandler;
	ar3++;
	ar3 = [ar3];
<__kvMatchHandler>
	call __kvStrip;
	gr6 = ar3 set;
	ar3 = [__kvInFlight];
	ar3 = [ar3];
	call __kvStrip;
	gr2 = ar3 set;
	ar5 = [__kvInFlight];
	ar5 += 2;
	gr7 = ar5 set;
	gr2 - gr6;
	if =0 goto __kvMatchYes;
	gr2 = [ar3];
	gr2 = gr2 A>> 5;
	gr2 = gr2 << 31;
	if <>0 goto __kvBaseOf;
// The null pointer constant converts to every pointer: the handler sees a null one.
	gr2 = [ar3];
	gr2 = gr2 >> 6;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchPointer;
	ar0 = gr6 set;
	gr2 = [ar0];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchNo;
	gr7 = false;
	goto __kvMatchMoved;
// Pointers, level by level: ar3 the thrown pointer's record, ar0 the handler's, gr0 not zero
// below the first level, gr1 2 while the handler's levels so far are all const.
<__kvMatchPointer>
	gr2 = [ar3];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchNo;
	ar0 = gr6 set;
	gr2 = [ar0];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchNo;
	gr0 = false;
	gr1 = 2 set;
<__kvMatchLevel>
	ar3++;
	ar3 = [ar3];
	ar0++;
	ar0 = [ar0];
	gr6 = 6 set;
	gr2 = [ar3];
	gr2 = gr2 and gr6;
	gr7 = [ar0];
	gr7 = gr7 and gr6;
	gr6 = gr2 or gr7;
	gr6 = gr6 xor gr7;
	if <>0 goto __kvMatchNo;
	gr2 - gr7;
	if =0 goto __kvMatchQualified;
	gr1;
	if =0 goto __kvMatchNo;
<__kvMatchQualified>
	gr1 = gr1 and gr7;
	call __kvStrip;
	gr6 = ar3 set;
	gr7 = ar0 set;
	ar3 = gr7 set;
	call __kvStrip;
	gr7 = ar3 set;
	ar0 = gr7 set;
	ar3 = gr6 set;
	gr6 - gr7;
	if =0 goto __kvMatchObject;
// At the first level every object pointer converts to a pointer to void.
	gr0;
	if <>0 goto __kvMatchDeeper;
	gr2 = ___void__catch_info set;
	gr2 - gr7;
	if =0 goto __kvMatchObject;
<__kvMatchDeeper>
	gr2 = [ar3];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchBase;
	gr2 = [ar0];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchNo;
	gr0 = 1 set;
	goto __kvMatchLevel;
// At the first level a pointer to a class converts to a pointer to its base.
<__kvMatchBase>
	gr0;
	if <>0 goto __kvMatchNo;
	gr2 = [ar3];
	gr2 = gr2 A>> 5;
	gr2 = gr2 << 31;
	if =0 goto __kvMatchNo;
	gr6 = ar0 set;
	ar5 = [__kvInFlight];
	ar5 += 2;
	gr7 = [ar5];
	call __kvBaseOf;
	if =0 goto __kvMatchNo;
<__kvMatchMoved>
	[__kvAdjusted] = gr7;
	gr7 = __kvAdjusted set;
	goto __kvMatchYes;
<__kvMatchObject>
	ar5 = [__kvInFlight];
	ar5 += 2;
	gr7 = ar5 set;
	goto __kvMatchYes;
<__kvMatchNo>
	gr7 = false;
	gr7;
	return;
<__kvMatchYes>
	gr2 = 1 set;
	gr2;
	return;

// Whether the class ar3 (its catch information, the object at gr7) has the base class gr6:
// as __kvMatch, gr7 adjusted to the base, or 0 when it is 0.
<__kvBaseOf>
	ar3++;
	gr2 = [ar3++];
<__kvBaseNext>
	gr2;
	if =0 goto __kvMatchNo;
	ar5 = [ar3++];
	gr2 = gr2 - 1;
	push gr2;
	gr2 = ar5 set;
	gr2 - gr6;
	pop gr2;
	if =0 goto __kvBaseFound;
	ar3 += 2;
	goto __kvBaseNext;
<__kvBaseFound>
	gr7;
	if =0 goto __kvMatchYes;
	gr6 = [ar3++];
	gr2 = [ar3];
	gr2 = gr2 + 1;
	if =0 goto __kvBaseDirect;
	gr2 = gr2 - 1;
	gr2 = gr2 + gr7;
	ar5 = gr2 set;
	gr7 = [ar5];
<__kvBaseDirect>
	gr7 = gr7 + gr6;
	goto __kvMatchYes;

// Drops top-level qualifiers: ar3 becomes the record of the unqualified type when its flags
// have const or volatile and neither reference, pointer nor class. Changes gr2.
<__kvStrip>
	push gr7;
	gr2 = [ar3];
	gr7 = 56 set;
	gr7 = gr2 and gr7;
	if <>0 goto __kvStripDone;
	gr7 = 6 set;
	gr7 = gr2 and gr7;
	if =0 goto __kvStripDone;
	ar3++;
	ar3 = [ar3];
<__kvStripDone>
	pop gr7;
	return;

// __typeid(virtual-table pointer): the type information of the object's dynamic type.
<__typeid>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = ar5 set;
	gr7;
	if =0 goto __kvTypeidNull;
	ar5--;
	ar5 = [ar5];
	ar5 += 2;
	ar5 = [ar5];
	gr7 = ar5 set;
	return;
<__kvTypeidNull>
	gr6 = ___class._std.8.8bad_typeid__catch_info set;
	goto __kvThrowStandard;

// __dynamicCast(object, source catch information, virtual-table pointer, target catch
// information): the complete object found through the run-time type record, then the target
// class among its public unambiguous bases; 0 (for a pointer) when it is not there.
<__dynamicCast>
	push ar3;
	push gr2;
	ar5 = ar7 - 5;
	gr7 = [ar5];
	ar5 = ar7 - 7;
	ar5 = [ar5];
	ar5--;
	ar5 = [ar5];
	gr6 = [ar5];
	gr6;
	if < goto __kvCastThroughWord;
	gr7 = gr7 - gr6;
	goto __kvCastComplete;
<__kvCastThroughWord>
	gr6 = -gr6;
	gr6 = gr6 + gr7;
	ar3 = gr6 set;
	gr7 = [ar3];
<__kvCastComplete>
	ar5++;
	gr6 = [ar5];
	[__kvCastClass] = gr6;
	ar5 = ar7 - 8;
	ar3 = [ar5];
	gr2 = [ar3];
	gr2 = gr2 >> 4;
	gr2 = gr2 << 31;
	[__kvCastPointer] = gr2;
	if =0 goto __kvCastTarget;
	ar3++;
	ar3 = [ar3];
<__kvCastTarget>
	call __kvStrip;
	gr2 = [ar3];
	gr2 = gr2 A>> 5;
	gr2 = gr2 << 31;
	if =0 goto __kvCastDone;
	gr6 = ar3 set;
	ar3 = [__kvCastClass];
	gr2 = ar3 set;
	gr2 - gr6;
	if =0 goto __kvCastDone;
	call __kvBaseOf;
	if <>0 goto __kvCastDone;
	gr2 = [__kvCastPointer];
	gr2;
	if =0 goto __kvBadCast;
	gr7 = false;
<__kvCastDone>
	ar5 = gr7 set;
	pop gr2;
	pop ar3;
	gr7 = ar5 set;
	return;

<__kvBadCast>
	gr6 = ___class._std.8.8bad_cast__catch_info set;

// Throws an object of the standard exception class whose catch information is gr6 from the
// run-time function's caller, as a throw expression there would.
<__kvThrowStandard>
	push gr6;
	push gr6;
	gr7 = 1 set;
	push gr7;
	push gr7;
	call __allocateThrownObject;
	ar7 -= 2;
	pop gr6;
	pop gr6;
	gr7 = false;
	push gr7;
	push gr6;
	call __throwObject;

<__pureCall>
	call _abort;
end ".text";
