// 64-bit multiplication, division and remainder. The caller stores the first operand (low word,
// high word) and the second operand in the four words below the return address; the result
// replaces the second operand. Mul64 gives the low 64 bits of the product. Division truncates
// towards zero and a remainder has the sign of the dividend; a divisor of 0 and the most
// negative number divided by -1 give what they give in the 32-bit helpers (all ones for the
// magnitudes, the dividend as remainder; the most negative number itself, remainder 0).
global Mul64 : label;
global UDiv64 : label;
global UMod64 : label;
global IDiv64 : label;
global IMod64 : label;
global __kvUDiv64 : label;
global __kvUDiv64Steps : label;

begin ".text"
// Each helper names its working part in ar5 and goes to `Helper64`, which saves gr0 to gr5,
// loads the first operand into gr1:gr0 and the second into gr3:gr2, calls the working part and
// stores its gr1:gr0 over the second operand.
<Mul64>
	ar5 = Mul64Work set;
	goto Helper64;
<UDiv64>
	ar5 = __kvUDiv64 set;
	goto Helper64;
<UMod64>
	ar5 = UMod64Work set;
	goto Helper64;
<IDiv64>
	ar5 = IDiv64Work set;
	goto Helper64;
<IMod64>
	ar5 = IMod64Work set;
	goto Helper64;

<Helper64>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	gr7 = ar5 set;
	ar5 = ar7 - 12;
	gr0 = [ar5++];
	gr1 = [ar5++];
	gr2 = [ar5++];
	gr3 = [ar5];
	ar5 = gr7 set;
	call ar5;
	ar5 = ar7 - 10;
	[ar5++] = gr0;
	[ar5] = gr1;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;

<Mul64Work>
	gr4 = false;
	gr5 = false;
<Mul64Loop>
	gr3 = gr3 >> 1;
	gr2 = gr2 C>> 1;
	if u< goto Mul64Shift;
	gr4 = gr4 + gr0;
	gr5 = gr5 + gr1 + carry;
<Mul64Shift>
	gr0 = gr0 << 1;
	gr1 = gr1 C<< 1;
	gr6 = gr2 or gr3;
	if <>0 goto Mul64Loop;
<Result45>
	gr0 = gr4 set;
	gr1 = gr5 set;
	return;
<UMod64Work>
	call __kvUDiv64;
	goto Result45;
// The operands' high words, for the signs, lie at the stack pointer minus 13 and minus 11 here.
<IDiv64Work>
	call Magnitudes64;
	call __kvUDiv64;
	ar5 = ar7 - 13;
	gr6 = [ar5];
	ar5 += 2;
	gr7 = [ar5];
	gr6 = gr6 xor gr7;
	if >= goto IDiv64Done;
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
<IDiv64Done>
	return;
<IMod64Work>
	call Magnitudes64;
	call __kvUDiv64;
	ar5 = ar7 - 13;
	gr6 = [ar5];
	gr6;
	if >= goto Result45;
	gr7 = false;
	gr4 = -gr4;
	gr5 = gr7 - gr5 - 1 + carry;
	goto Result45;

// Makes gr1:gr0 and gr3:gr2 their magnitudes.
<Magnitudes64>
	gr1;
	if >= goto Magnitudes64B;
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
<Magnitudes64B>
	gr3;
	if >= goto Magnitudes64Done;
	gr7 = false;
	gr2 = -gr2;
	gr3 = gr7 - gr3 - 1 + carry;
<Magnitudes64Done>
	return;

// gr1:gr0 divided by gr3:gr2, unsigned, by restoring division: the quotient in gr1:gr0, the
// remainder in gr5:gr4. Changes gr6 (the step count).
<__kvUDiv64>
	gr4 = false;
	gr5 = false;
	gr6 = 64 set;
// The same with the remainder so far in gr5:gr4 and gr6 steps.
<__kvUDiv64Steps>
<__kvUDiv64Loop>
	gr0 = gr0 << 1;
	gr1 = gr1 C<< 1;
	gr4 = gr4 C<< 1;
	gr5 = gr5 C<< 1;
	if carry goto __kvUDiv64Sub;
	gr4 - gr2;
	gr5 - gr3 - 1 + carry;
	if u< goto __kvUDiv64Next;
<__kvUDiv64Sub>
	gr4 = gr4 - gr2;
	gr5 = gr5 - gr3 - 1 + carry;
	gr0 = gr0 + 1;
<__kvUDiv64Next>
	gr6 = gr6 - 1;
	if <>0 goto __kvUDiv64Loop;
	return;
end ".text";
