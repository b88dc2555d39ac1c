// The C++ run-time functions: operator new and delete, scalar and array forms, over the C heap
// (malloc and free). A request the heap cannot meet ends the program through abort. The
// names are the ones the compiler calls, its mangler's spellings of the global functions
// (each qualified by the global scope):
//   void *operator new(unsigned int), void *operator new[](unsigned int),
//   void operator delete(void *), void operator delete[](void *),
// and the older front end's spellings of the same four (__nw__FUi, __nwa__FUi, __dl__FPv,
// __dla__FPv). They sit in kvcrt.lib, which both compilers' programs link.
extern _malloc : label;
extern _free : label;
extern _abort : label;
global _void._.0.8.8operator._new.1unsigned._int.2 : label;
global _void._.0.8.8operator._new._.5.7.1unsigned._int.2 : label;
global _void._.8.8operator._delete.1void._.0.2 : label;
global _void._.8.8operator._delete._.5.7.1void._.0.2 : label;
global __nw__FUi : label;
global __nwa__FUi : label;
global __dl__FPv : label;
global __dla__FPv : label;

begin ".text"
<_void._.0.8.8operator._new.1unsigned._int.2>
<_void._.0.8.8operator._new._.5.7.1unsigned._int.2>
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

<_void._.8.8operator._delete.1void._.0.2>
<_void._.8.8operator._delete._.5.7.1void._.0.2>
<__dl__FPv>
<__dla__FPv>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	push gr7;
	push gr7;
	call _free;
	ar7 -= 2;
	return;
end ".text";
