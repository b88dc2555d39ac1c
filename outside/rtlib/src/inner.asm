// The stubs of inner functions: `__initInnerFunctionStub(stub, frame pointer, function)` makes a
// six-word stub in the enclosing function's frame callable as the inner function. The stub is a
// call of `__kvInnerStubEntry` (with its delay-slot words), then the frame pointer and the
// function's address. A direct call passes an inner function the frame pointer as its first
// argument and a filler word as its second, so that a stub can insert both without moving the
// caller's arguments: the entry overwrites the caller's call pair, whose saved PSW word becomes
// the frame pointer and whose return address stays as the filler, calls the function from there
// and returns through that return address.
global __initInnerFunctionStub : label;

begin ".text"
// The code words of every stub: the call and its delay slots.
<__kvInnerStubCode>
	call __kvInnerStubEntry;

// __initInnerFunctionStub(stub, frame pointer, function).
<__initInnerFunctionStub>
	push ar4,gr4;
	ar5 = ar7 - 5;
	ar4 = [ar5];
	ar5 = __kvInnerStubCode set;
	gr7 = [ar5++];
	[ar4++] = gr7;
	gr7 = [ar5++];
	[ar4++] = gr7;
	gr7 = [ar5++];
	[ar4++] = gr7;
	gr7 = [ar5];
	[ar4++] = gr7;
	ar5 = ar7 - 6;
	gr7 = [ar5];
	[ar4++] = gr7;
	ar5 = ar7 - 7;
	gr7 = [ar5];
	[ar4] = gr7;
	pop ar4,gr4;
	return;

// Reached from a stub's call: the pair on top names the stub's data words (at its return address
// + 2); below it lies the pair of the call of the stub, then the caller's arguments.
<__kvInnerStubEntry>
	ar5 = ar7 - 2;
	ar5 = [ar5];
	ar5 += 2;
	gr7 = [ar5++];
	gr6 = [ar5];
	ar7 -= 2;
	ar5 = ar7 - 1;
	[ar5] = gr7;
	ar5 = gr6 set;
	call ar5;
	return;
end ".text";
