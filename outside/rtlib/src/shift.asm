// Shifts by a register count. LShift32, RShift32, ARShift32: the value, then the count, pushed
// by a delayed call; the helper pops both and returns the result in gr7. LShift64, RShift64,
// ARShift64: the value in the two words below the return address (low word first), the count in
// gr7; the result replaces the value. A count is read as unsigned: from the width on, the
// logical shifts give 0 and the arithmetic one the sign in every bit. Each helper names its
// kind's working part in ar5 and goes to the frame of its width, which takes the count apart
// bit by bit (1, 2, 4, 8, 16, 32); the working part shifts by each set bit, or, for a count
// from the width on, makes the wide result.
global LShift32 : label;
global RShift32 : label;
global ARShift32 : label;
global LShift64 : label;
global RShift64 : label;
global ARShift64 : label;

begin ".text"
<LShift32>
	ar5 = LShift32Work set;
	goto Shift32;
<RShift32>
	ar5 = RShift32Work set;
	goto Shift32;
<ARShift32>
	ar5 = ARShift32Work set;
	goto Shift32;
<LShift64>
	ar5 = LShift64Work set;
	goto Shift64;
<RShift64>
	ar5 = RShift64Work set;
	goto Shift64;
<ARShift64>
	ar5 = ARShift64Work set;
	goto Shift64;

// The value in gr6, the count in gr7; the working part leaves the result in gr6.
<Shift32>
	gr7 = [--ar7];
	gr6 = [--ar7];
	push gr0;
	push gr0;
	gr0 = gr7 >> 5;
	call ar5;
	gr7 = gr6 set;
	pop gr0;
	pop gr0;
	return;

// The value in gr1:gr0, the count in gr7, gr6 free; the result in gr1:gr0.
<Shift64>
	push gr0;
	push gr1;
	gr6 = ar5 set;
	ar5 = ar7 - 6;
	gr0 = [ar5++];
	gr1 = [ar5];
	ar5 = gr6 set;
	gr6 = gr7 >> 6;
	call ar5;
	ar5 = ar7 - 6;
	[ar5++] = gr0;
	[ar5] = gr1;
	pop gr1;
	pop gr0;
	return;

<LShift32Work>
	gr0;
	if <>0 goto LShift32Wide;
	gr7 = gr7 >> 1;
	if u< goto LShift32No1;
	gr6 = gr6 << 1;
<LShift32No1>
	gr7 = gr7 >> 1;
	if u< goto LShift32No2;
	gr6 = gr6 << 2;
<LShift32No2>
	gr7 = gr7 >> 1;
	if u< goto LShift32No4;
	gr6 = gr6 << 4;
<LShift32No4>
	gr7 = gr7 >> 1;
	if u< goto LShift32No8;
	gr6 = gr6 << 8;
<LShift32No8>
	gr7 = gr7 >> 1;
	if u< goto LShift32No16;
	gr6 = gr6 << 16;
<LShift32No16>
	return;
<LShift32Wide>
	gr6 = false;
	return;

<RShift32Work>
	gr0;
	if <>0 goto RShift32Wide;
	gr7 = gr7 >> 1;
	if u< goto RShift32No1;
	gr6 = gr6 >> 1;
<RShift32No1>
	gr7 = gr7 >> 1;
	if u< goto RShift32No2;
	gr6 = gr6 >> 2;
<RShift32No2>
	gr7 = gr7 >> 1;
	if u< goto RShift32No4;
	gr6 = gr6 >> 4;
<RShift32No4>
	gr7 = gr7 >> 1;
	if u< goto RShift32No8;
	gr6 = gr6 >> 8;
<RShift32No8>
	gr7 = gr7 >> 1;
	if u< goto RShift32No16;
	gr6 = gr6 >> 16;
<RShift32No16>
	return;
<RShift32Wide>
	gr6 = false;
	return;

<ARShift32Work>
	gr0;
	if <>0 goto ARShift32Wide;
	gr7 = gr7 >> 1;
	if u< goto ARShift32No1;
	gr6 = gr6 A>> 1;
<ARShift32No1>
	gr7 = gr7 >> 1;
	if u< goto ARShift32No2;
	gr6 = gr6 A>> 2;
<ARShift32No2>
	gr7 = gr7 >> 1;
	if u< goto ARShift32No4;
	gr6 = gr6 A>> 4;
<ARShift32No4>
	gr7 = gr7 >> 1;
	if u< goto ARShift32No8;
	gr6 = gr6 A>> 8;
<ARShift32No8>
	gr7 = gr7 >> 1;
	if u< goto ARShift32No16;
	gr6 = gr6 A>> 16;
<ARShift32No16>
	return;
<ARShift32Wide>
	gr6 = gr6 A>> 31;
	return;

<LShift64Work>
	gr6;
	if <>0 goto LShift64Wide;
	gr7 = gr7 >> 1;
	if u< goto LShift64No1;
	gr6 = gr0 >> 31;
	gr0 = gr0 << 1;
	gr1 = gr1 << 1;
	gr1 = gr1 or gr6;
<LShift64No1>
	gr7 = gr7 >> 1;
	if u< goto LShift64No2;
	gr6 = gr0 >> 30;
	gr0 = gr0 << 2;
	gr1 = gr1 << 2;
	gr1 = gr1 or gr6;
<LShift64No2>
	gr7 = gr7 >> 1;
	if u< goto LShift64No4;
	gr6 = gr0 >> 28;
	gr0 = gr0 << 4;
	gr1 = gr1 << 4;
	gr1 = gr1 or gr6;
<LShift64No4>
	gr7 = gr7 >> 1;
	if u< goto LShift64No8;
	gr6 = gr0 >> 24;
	gr0 = gr0 << 8;
	gr1 = gr1 << 8;
	gr1 = gr1 or gr6;
<LShift64No8>
	gr7 = gr7 >> 1;
	if u< goto LShift64No16;
	gr6 = gr0 >> 16;
	gr0 = gr0 << 16;
	gr1 = gr1 << 16;
	gr1 = gr1 or gr6;
<LShift64No16>
	gr7 = gr7 >> 1;
	if u< goto LShift64No32;
	gr1 = gr0 set;
	gr0 = false;
<LShift64No32>
	return;
<LShift64Wide>
	gr0 = false;
	gr1 = false;
	return;

<RShift64Work>
	gr6;
	if <>0 goto RShift64Wide;
	gr7 = gr7 >> 1;
	if u< goto RShift64No1;
	gr6 = gr1 << 31;
	gr1 = gr1 >> 1;
	gr0 = gr0 >> 1;
	gr0 = gr0 or gr6;
<RShift64No1>
	gr7 = gr7 >> 1;
	if u< goto RShift64No2;
	gr6 = gr1 << 30;
	gr1 = gr1 >> 2;
	gr0 = gr0 >> 2;
	gr0 = gr0 or gr6;
<RShift64No2>
	gr7 = gr7 >> 1;
	if u< goto RShift64No4;
	gr6 = gr1 << 28;
	gr1 = gr1 >> 4;
	gr0 = gr0 >> 4;
	gr0 = gr0 or gr6;
<RShift64No4>
	gr7 = gr7 >> 1;
	if u< goto RShift64No8;
	gr6 = gr1 << 24;
	gr1 = gr1 >> 8;
	gr0 = gr0 >> 8;
	gr0 = gr0 or gr6;
<RShift64No8>
	gr7 = gr7 >> 1;
	if u< goto RShift64No16;
	gr6 = gr1 << 16;
	gr1 = gr1 >> 16;
	gr0 = gr0 >> 16;
	gr0 = gr0 or gr6;
<RShift64No16>
	gr7 = gr7 >> 1;
	if u< goto RShift64No32;
	gr0 = gr1 set;
	gr1 = false;
<RShift64No32>
	return;
<RShift64Wide>
	gr0 = false;
	gr1 = false;
	return;

<ARShift64Work>
	gr6;
	if <>0 goto ARShift64Wide;
	gr7 = gr7 >> 1;
	if u< goto ARShift64No1;
	gr6 = gr1 << 31;
	gr1 = gr1 A>> 1;
	gr0 = gr0 >> 1;
	gr0 = gr0 or gr6;
<ARShift64No1>
	gr7 = gr7 >> 1;
	if u< goto ARShift64No2;
	gr6 = gr1 << 30;
	gr1 = gr1 A>> 2;
	gr0 = gr0 >> 2;
	gr0 = gr0 or gr6;
<ARShift64No2>
	gr7 = gr7 >> 1;
	if u< goto ARShift64No4;
	gr6 = gr1 << 28;
	gr1 = gr1 A>> 4;
	gr0 = gr0 >> 4;
	gr0 = gr0 or gr6;
<ARShift64No4>
	gr7 = gr7 >> 1;
	if u< goto ARShift64No8;
	gr6 = gr1 << 24;
	gr1 = gr1 A>> 8;
	gr0 = gr0 >> 8;
	gr0 = gr0 or gr6;
<ARShift64No8>
	gr7 = gr7 >> 1;
	if u< goto ARShift64No16;
	gr6 = gr1 << 16;
	gr1 = gr1 A>> 16;
	gr0 = gr0 >> 16;
	gr0 = gr0 or gr6;
<ARShift64No16>
	gr7 = gr7 >> 1;
	if u< goto ARShift64No32;
	gr0 = gr1 set;
	gr1 = gr1 A>> 31;
<ARShift64No32>
	return;
<ARShift64Wide>
	gr1 = gr1 A>> 31;
	gr0 = gr1 set;
	return;

end ".text";
