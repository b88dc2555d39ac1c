// 32-bit multiplication, division and remainder. Each helper takes its two operands pushed by a
// delayed call (the first operand, then the second), pops them and returns its result in gr7.
// Mul32 gives the low word of the product, Mul32HighU and Mul32HighS the high word of the
// unsigned and signed 64-bit product. Division truncates towards zero; a remainder has the sign
// of the dividend. A divisor of 0 gives the quotient of the restoring division (all ones for
// the magnitudes: 0xFFFFFFFF unsigned, -1 or 1 signed) and the dividend as the remainder;
// 0x80000000 / -1 gives 0x80000000 and remainder 0. The working routines `__kvUMul32` and
// `__kvUDiv32` are also used by the 64-bit helpers and the conversions.
global Mul32 : label;
global Mul32HighU : label;
global Mul32HighS : label;
global UDiv32 : label;
global UMod32 : label;
global IDiv32 : label;
global IMod32 : label;
global __kvUMul32 : label;
global __kvUDiv32 : label;

begin ".text"
// Each helper names its working part in ar5 and goes to `Helper32`, which pops the operands
// into gr6 (first) and gr7 (second), saves gr0 to gr5, calls the working part with the operands
// also in gr0 and gr1, and returns its gr7.
<Mul32>
	ar5 = Mul32Work set;
	goto Helper32;
<Mul32HighU>
	ar5 = Mul32HighUWork set;
	goto Helper32;
<Mul32HighS>
	ar5 = Mul32HighSWork set;
	goto Helper32;
<UDiv32>
	ar5 = UDiv32Work set;
	goto Helper32;
<UMod32>
	ar5 = UMod32Work set;
	goto Helper32;
<IDiv32>
	ar5 = IDiv32Work set;
	goto Helper32;
<IMod32>
	ar5 = IMod32Work set;
	goto Helper32;

<Helper32>
	gr7 = [--ar7];
	gr6 = [--ar7];
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	gr0 = gr6 set;
	gr1 = gr7 set;
	call ar5;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;

<Mul32Work>
	call __kvUMul32;
	gr7 = gr2 set;
	return;
<Mul32HighUWork>
	call __kvUMul32;
	gr7 = gr3 set;
	return;
// The signed high word is the unsigned one less each operand that the other one's sign bit
// counted 2^32 times too much.
<Mul32HighSWork>
	call __kvUMul32;
	gr6;
	if >= goto Mul32HighSB;
	gr3 = gr3 - gr7;
<Mul32HighSB>
	gr7;
	if >= goto Mul32HighSDone;
	gr3 = gr3 - gr6;
<Mul32HighSDone>
	gr7 = gr3 set;
	return;
<UDiv32Work>
	call __kvUDiv32;
	gr7 = gr0 set;
	return;
<UMod32Work>
	call __kvUDiv32;
	gr7 = gr3 set;
	return;
<IDiv32Work>
	call IDivMagnitudes;
	gr5 = gr6 xor gr7;
	if >= goto IDiv32Done;
	gr0 = -gr0;
<IDiv32Done>
	gr7 = gr0 set;
	return;
<IMod32Work>
	call IDivMagnitudes;
	gr6;
	if >= goto IMod32Done;
	gr3 = -gr3;
<IMod32Done>
	gr7 = gr3 set;
	return;

// Divides the magnitudes of gr6 by gr7: quotient gr0, remainder gr3.
<IDivMagnitudes>
	gr0 = gr6 set;
	gr6;
	if >= goto IDivMagnitudesB;
	gr0 = -gr0;
<IDivMagnitudesB>
	gr1 = gr7 set;
	gr7;
	if >= goto IDivMagnitudesGo;
	gr1 = -gr1;
<IDivMagnitudesGo>
	push gr6;
	push gr7;
	call __kvUDiv32;
	pop gr7;
	pop gr6;
	return;

// gr0 times gr1, unsigned: the product's low word in gr2, its high word in gr3. Changes gr0,
// gr1 and gr4 (the multiplicand's high word as it moves left).
<__kvUMul32>
	gr2 = false;
	gr3 = false;
	gr4 = false;
	gr1;
<__kvUMul32Loop>
	if =0 goto __kvUMul32Done;
	gr1 = gr1 >> 1;
	if u< goto __kvUMul32Shift;
	gr2 = gr2 + gr0;
	gr3 = gr3 + gr4 + carry;
<__kvUMul32Shift>
	gr0 = gr0 << 1;
	gr4 = gr4 C<< 1;
	gr1;
	goto __kvUMul32Loop;
<__kvUMul32Done>
	return;

// gr0 divided by gr1, unsigned, by restoring division: the quotient in gr0, the remainder in
// gr3. Changes gr4 (the step count). The quotient's bits enter gr0 as the dividend leaves it.
<__kvUDiv32>
	gr3 = false;
	gr4 = 32 set;
<__kvUDiv32Loop>
	gr0 = gr0 << 1;
	gr3 = gr3 C<< 1;
	if carry goto __kvUDiv32Sub;
	gr3 - gr1;
	if u< goto __kvUDiv32Next;
<__kvUDiv32Sub>
	gr3 = gr3 - gr1;
	gr0 = gr0 + 1;
<__kvUDiv32Next>
	gr4 = gr4 - 1;
	if <>0 goto __kvUDiv32Loop;
	return;
end ".text";
