// IEEE single and double arithmetic, comparison and conversions. Values are rounded to nearest,
// ties to even, with subnormals, signed zeros and infinities. The working form of a number is a
// sign (0 or 0x80000000), a 64-bit significand S (gr1 high, gr0 low) and an exponent e with the
// value S times 2^e; `PackD` and `PackF` round such a value into a double (gr1:gr0) or a float
// (gr0). Single-precision addition, multiplication and division are computed exactly enough in
// double and rounded once more to single, which gives the correctly rounded single result
// (double has more than twice single's precision plus two bits).
// NaN: an operation with a NaN operand gives that operand quieted (the first operand's when both
// are NaN), payload kept; an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives the
// quiet NaN 0x7FF80000:00000000 (0x7FC00000 in single). Converting between single and double
// keeps a NaN's sign and the top bits of its payload. FCmp and DCmp answer -1, 0 or 1; with a
// NaN operand they answer 1 (unordered counts as greater), and -0 equals +0. Conversions to
// integers truncate; NaN gives 0, values beyond the type's range give its nearest limit.
// The working routines keep their state in the static words below: not reentrant.
global DAdd : label;
global DMul : label;
global DDiv : label;
global DCmp : label;
global FAdd : label;
global FMul : label;
global FDiv : label;
global FCmp : label;
global ConvFtoD : label;
global ConvDtoF : label;
global ConvI32toF : label;
global ConvU32toF : label;
global ConvFtoI32 : label;
global ConvFtoU32 : label;
global ConvI32toD : label;
global ConvU32toD : label;
global ConvFtoI64 : label;
global ConvFtoU64 : label;
global ConvI64toF : label;
global ConvU64toF : label;
global ConvI64toD : label;
global ConvU64toD : label;
global ConvDtoI64 : label;
global ConvDtoU64 : label;
global ConvDtoI32 : label;
global ConvDtoU32 : label;
extern __kvUMul32 : label;
extern __kvUDiv64 : label;
extern __kvUDiv64Steps : label;

nobits ".bss"
	local __kvX0 : word[1];
	local __kvX1 : word[1];
	local __kvY0 : word[1];
	local __kvY1 : word[1];
	local __kvAS0 : word[1];
	local __kvAS1 : word[1];
	local __kvAE : word[1];
	local __kvASG : word[1];
	local __kvAC : word[1];
	local __kvBS0 : word[1];
	local __kvBS1 : word[1];
	local __kvBE : word[1];
	local __kvBSG : word[1];
	local __kvBC : word[1];
	local __kvP0 : word[1];
	local __kvP1 : word[1];
	local __kvP2 : word[1];
	local __kvP3 : word[1];
	local __kvRSG : word[1];
	local __kvCore : word[1];
	local __kvFmt : word[1];
	local __kvForm : word[1];
end ".bss";

data ".data"
	local __kvUnpackD : word[5] = (2047, 0x00100000, 0, 1075, -1074);
	local __kvUnpackF : word[5] = (255, 0, 0x00800000, 150, -149);
end ".data";

begin ".text"

// Shifts a non-zero S left until its top bit is set, lowering e (gr3). Changes gr6.
<Norm>
	gr1;
	if <>0 goto NormBits;
	gr1 = gr0 set;
	gr0 = false;
	gr6 = 32 set;
	gr3 = gr3 - gr6;
<NormBits>
	gr1;
	if < goto NormDone;
	gr0 = gr0 << 1;
	gr1 = gr1 C<< 1;
	gr3 = gr3 - 1;
	goto NormBits;
<NormDone>
	return;

// Shifts S right by gr6 (0 or more) bits; any 1 shifted out sets gr2 to all ones. Changes gr6.
<ShrSticky>
	gr7 = 64 set;
	gr6 - gr7;
	if < goto ShrStickyLoop;
	gr7 = gr0 or gr1;
	gr2 = gr2 or gr7;
	gr0 = false;
	gr1 = false;
	return;
<ShrStickyLoop>
	gr6;
	if =0 goto ShrStickyDone;
	gr1 = gr1 >> 1;
	gr0 = gr0 C>> 1;
	if u< goto ShrStickyNext;
	gr2 = true;
<ShrStickyNext>
	gr6 = gr6 - 1;
	goto ShrStickyLoop;
<ShrStickyDone>
	return;

// Rounds sign gr4, S (gr1:gr0), sticky gr2 (non-zero: bits below S) and e (gr3) into a double
// in gr1:gr0 (PackD) or a float in gr0 (PackF). Changes gr2 to gr7.
<PackD>
	gr6 = false;
	goto Pack;
<PackF>
	gr6 = 1 set;
<Pack>
	[__kvFmt] = gr6;
	gr6 = gr0 or gr1;
	if <>0 goto PackGo;
	gr1 = gr4 set;
	gr0 = gr4 set;
	gr6 = [__kvFmt];
	gr6;
	if <>0 goto PackDone;
	gr0 = false;
<PackDone>
	return;
<PackGo>
	call Norm;
	gr6 = [__kvFmt];
	gr6;
	if <>0 goto PackBiasF;
	gr6 = 1086 set;
	gr7 = 2047 set;
	goto PackBiased;
<PackBiasF>
	gr6 = 190 set;
	gr7 = 255 set;
<PackBiased>
	gr3 = gr3 + gr6;
	gr3 - gr7;
	if >= goto PackInf;
	gr3 - 1;
	if > goto PackRound;
	gr6 = 1 set;
	gr6 = gr6 - gr3;
	gr3 = 1 set;
	call ShrSticky;
<PackRound>
	gr2;
	if =0 goto PackNoSticky;
	gr6 = 1 set;
	gr0 = gr0 or gr6;
<PackNoSticky>
	gr6 = [__kvFmt];
	gr6;
	if <>0 goto PackSplitF;
	gr5 = gr0 << 21;
	gr6 = gr1 << 21;
	gr0 = gr0 >> 11;
	gr0 = gr0 or gr6;
	gr1 = gr1 >> 11;
	goto PackNearest;
<PackSplitF>
	gr5 = gr1 << 24;
	gr0;
	if =0 goto PackSplitLow;
	gr6 = 1 set;
	gr5 = gr5 or gr6;
<PackSplitLow>
	gr0 = gr1 >> 8;
	gr1 = false;
// gr5 holds the dropped bits from its top: above one half rounds up, one half rounds to even.
<PackNearest>
	gr6 = 0x80000000 set;
	gr6 - gr5;
	if u< goto PackUp;
	gr5 - gr6;
	if <>0 goto PackJoin;
	gr7 = gr0 << 31;
	if =0 goto PackJoin;
<PackUp>
	gr0 = gr0 + 1;
	gr1 = gr1 + carry;
// A carry out of the significand moves into the exponent, up to infinity.
<PackJoin>
	gr3 = gr3 - 1;
	gr6 = [__kvFmt];
	gr6;
	if <>0 goto PackJoinF;
	gr3 = gr3 << 20;
	gr1 = gr1 + gr3;
	gr1 = gr1 or gr4;
	return;
<PackJoinF>
	gr3 = gr3 << 23;
	gr0 = gr0 + gr3;
	gr0 = gr0 or gr4;
	return;
<PackInf>
	gr6 = [__kvFmt];
	gr6;
	if <>0 goto PackInfF;
	gr1 = 0x7ff00000 set;
	gr1 = gr1 or gr4;
	gr0 = false;
	return;
<PackInfF>
	gr0 = 0x7f800000 set;
	gr0 = gr0 or gr4;
	return;

// Unpacks the double gr1:gr0: sign gr4, S gr1:gr0, e gr3, class gr2 (0 zero, 1 finite, 2
// infinity, 3 NaN). Changes ar5 and gr6.
<UnpackD>
	gr6 = 0x80000000 set;
	gr4 = gr1 and gr6;
	gr3 = gr1 << 1;
	gr3 = gr3 >> 21;
	gr6 = 0x000fffff set;
	gr1 = gr1 and gr6;
	ar5 = __kvUnpackD set;
	goto Unpack;
// Unpacks the float gr0 the same way.
<UnpackF>
	gr6 = 0x80000000 set;
	gr4 = gr0 and gr6;
	gr3 = gr0 << 1;
	gr3 = gr3 >> 24;
	gr6 = 0x007fffff set;
	gr0 = gr0 and gr6;
	gr1 = false;
	ar5 = __kvUnpackF set;
// The biased exponent in gr3, the fraction in gr1:gr0; ar5 the format's table: the largest
// exponent, the hidden bit (high word, low word), the bias with the fraction's width, the
// exponent of the subnormals.
<Unpack>
	gr6 = [ar5++];
	gr3;
	if =0 goto UnpackSmall;
	gr3 - gr6;
	if =0 goto UnpackSpecial;
	gr6 = [ar5++];
	gr1 = gr1 or gr6;
	gr6 = [ar5++];
	gr0 = gr0 or gr6;
	gr6 = [ar5];
	gr3 = gr3 - gr6;
	gr2 = 1 set;
	return;
<UnpackSmall>
	ar5 += 3;
	gr3 = [ar5];
	gr2 = false;
	gr6 = gr0 or gr1;
	if =0 goto UnpackDone;
	gr2 = 1 set;
<UnpackDone>
	return;
<UnpackSpecial>
	gr2 = 2 set;
	gr6 = gr0 or gr1;
	if =0 goto UnpackDone;
	gr2 = 3 set;
	return;

// Stores the unpacked number as operand A, or B.
<StoreA>
	[__kvAS0] = gr0;
	[__kvAS1] = gr1;
	[__kvAE] = gr3;
	[__kvASG] = gr4;
	[__kvAC] = gr2;
	return;
<StoreB>
	[__kvBS0] = gr0;
	[__kvBS1] = gr1;
	[__kvBE] = gr3;
	[__kvBSG] = gr4;
	[__kvBC] = gr2;
	return;

// Float gr0 to double gr1:gr0, exactly; a NaN keeps its sign and payload and is quieted.
<FtoD>
	gr5 = gr0 set;
	call UnpackF;
	gr6 = 3 set;
	gr2 - gr6;
	if =0 goto FtoDNaN;
	gr6 = 2 set;
	gr2 - gr6;
	if =0 goto FtoDInf;
	gr2 = false;
	goto PackD;
<FtoDNaN>
	gr1 = gr0 >> 3;
	gr0 = gr0 << 29;
	gr6 = 0x7ff80000 set;
	gr1 = gr1 or gr6;
	gr1 = gr1 or gr4;
	return;
<FtoDInf>
	gr1 = 0x7ff00000 set;
	gr1 = gr1 or gr4;
	gr0 = false;
	return;

// Double gr1:gr0 to float gr0, rounded; a NaN keeps its sign and the top of its payload.
<DtoF>
	call UnpackD;
	gr6 = 3 set;
	gr2 - gr6;
	if =0 goto DtoFNaN;
	gr6 = 2 set;
	gr2 - gr6;
	if =0 goto DtoFInf;
	gr2 = false;
	goto PackF;
<DtoFNaN>
	gr1 = gr1 << 3;
	gr0 = gr0 >> 29;
	gr0 = gr0 or gr1;
	gr6 = 0x7fc00000 set;
	gr0 = gr0 or gr6;
	gr0 = gr0 or gr4;
	return;
<DtoFInf>
	gr0 = 0x7f800000 set;
	gr0 = gr0 or gr4;
	return;

// The first NaN of X and Y, quieted, in gr1:gr0 (both classes in AC, BC).
<PickNaN>
	gr0 = [__kvX0];
	gr1 = [__kvX1];
	gr6 = [__kvAC];
	gr7 = 3 set;
	gr6 - gr7;
	if =0 goto PickNaNQuiet;
	gr0 = [__kvY0];
	gr1 = [__kvY1];
<PickNaNQuiet>
	gr6 = 0x00080000 set;
	gr1 = gr1 or gr6;
	return;
<DefaultNaN>
	gr1 = 0x7ff80000 set;
	gr0 = false;
	return;
// Infinity or zero with the sign in RSG.
<SignedInf>
	gr1 = 0x7ff00000 set;
	gr0 = [__kvRSG];
	gr1 = gr1 or gr0;
	gr0 = false;
	return;
<SignedZero>
	gr1 = [__kvRSG];
	gr0 = false;
	return;

// Unpacks X into A and Y into B; gr2 is the larger class, gr5 = 1 when some operand is a NaN.
<UnpackXY>
	gr0 = [__kvX0];
	gr1 = [__kvX1];
	call UnpackD;
	call StoreA;
	gr0 = [__kvY0];
	gr1 = [__kvY1];
	call UnpackD;
	call StoreB;
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr5 = false;
	gr7 - gr6;
	if < goto UnpackXYMax;
	gr6 = gr7 set;
<UnpackXYMax>
	gr2 = gr6 set;
	gr7 = 3 set;
	gr6 - gr7;
	if <>0 goto UnpackXYDone;
	gr5 = 1 set;
<UnpackXYDone>
	gr5;
	return;

// Unpacks X and Y and sets the sign of their product or quotient (RSG); gr6 and gr7 are the
// classes of A and B, and the flags say not zero when an operand is a NaN.
<UnpackProduct>
	call UnpackXY;
	gr6 = [__kvASG];
	gr7 = [__kvBSG];
	gr6 = gr6 xor gr7;
	[__kvRSG] = gr6;
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr5;
	return;

// X times Y into gr1:gr0.
<MulCore>
	call UnpackProduct;
	if <>0 goto PickNaN;
	gr6 = gr6 - 1;
	gr6 = gr6 - 1;
	if <>0 goto MulCoreBInf;
	gr7;
	if =0 goto DefaultNaN;
	goto SignedInf;
<MulCoreBInf>
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	if <>0 goto MulCoreFinite;
	gr6 = [__kvAC];
	gr6;
	if =0 goto DefaultNaN;
	goto SignedInf;
<MulCoreFinite>
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr6 = gr6 and gr7;
	if =0 goto SignedZero;
	call NormAB;
	gr6 = false;
	[__kvP2] = gr6;
	[__kvP3] = gr6;
	gr0 = [__kvAS0];
	gr1 = [__kvBS0];
	call __kvUMul32;
	[__kvP0] = gr2;
	[__kvP1] = gr3;
	gr0 = [__kvAS0];
	gr1 = [__kvBS1];
	call __kvUMul32;
	call AddP12;
	gr0 = [__kvAS1];
	gr1 = [__kvBS0];
	call __kvUMul32;
	call AddP12;
	gr0 = [__kvAS1];
	gr1 = [__kvBS1];
	call __kvUMul32;
	gr5 = [__kvP2];
	gr5 = gr5 + gr2;
	[__kvP2] = gr5;
	gr5 = [__kvP3];
	gr5 = gr5 + gr3 + carry;
	[__kvP3] = gr5;
	gr6 = [__kvP0];
	gr7 = [__kvP1];
	gr2 = gr6 or gr7;
	gr0 = [__kvP2];
	gr1 = [__kvP3];
	gr3 = [__kvAE];
	gr6 = [__kvBE];
	gr3 = gr3 + gr6;
	gr6 = 64 set;
	gr3 = gr3 + gr6;
	gr4 = [__kvRSG];
	goto PackD;

// Adds gr3:gr2 into P2:P1, the carry into P3.
<AddP12>
	gr5 = [__kvP1];
	gr5 = gr5 + gr2;
	[__kvP1] = gr5;
	gr5 = [__kvP2];
	gr5 = gr5 + gr3 + carry;
	[__kvP2] = gr5;
	gr5 = [__kvP3];
	gr5 = gr5 + carry;
	[__kvP3] = gr5;
	return;

// Normalizes the significands of A and B (both non-zero) to their top bit.
<NormAB>
	gr0 = [__kvAS0];
	gr1 = [__kvAS1];
	gr3 = [__kvAE];
	call Norm;
	[__kvAS0] = gr0;
	[__kvAS1] = gr1;
	[__kvAE] = gr3;
	gr0 = [__kvBS0];
	gr1 = [__kvBS1];
	gr3 = [__kvBE];
	call Norm;
	[__kvBS0] = gr0;
	[__kvBS1] = gr1;
	[__kvBE] = gr3;
	return;

// X divided by Y into gr1:gr0.
<DivCore>
	call UnpackProduct;
	if <>0 goto PickNaN;
	gr6 = gr6 - 1;
	gr6 = gr6 - 1;
	if <>0 goto DivCoreBInf;
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	if =0 goto DefaultNaN;
	goto SignedInf;
<DivCoreBInf>
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	if =0 goto SignedZero;
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr7;
	if <>0 goto DivCoreAZero;
	gr6;
	if =0 goto DefaultNaN;
	goto SignedInf;
<DivCoreAZero>
	gr6;
	if =0 goto SignedZero;
	call NormAB;
// Both significands have their top bit set: SA / SB is 0 or 1, and 63 more steps of the same
// division, with zeros shifted in, give the quotient's next bits.
	gr0 = [__kvAS0];
	gr1 = [__kvAS1];
	gr2 = [__kvBS0];
	gr3 = [__kvBS1];
	call __kvUDiv64;
	[__kvP0] = gr0;
	gr0 = false;
	gr1 = false;
	gr6 = 63 set;
	call __kvUDiv64Steps;
	gr6 = [__kvP0];
	gr6 = gr6 << 31;
	gr1 = gr1 or gr6;
	gr2 = gr4 or gr5;
	gr3 = [__kvAE];
	gr6 = [__kvBE];
	gr3 = gr3 - gr6;
	gr6 = 63 set;
	gr3 = gr3 - gr6;
	gr4 = [__kvRSG];
	goto PackD;

// X plus Y into gr1:gr0.
<AddCore>
	call UnpackXY;
	if <>0 goto PickNaN;
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr6 = gr6 - 1;
	gr6 = gr6 - 1;
	if <>0 goto AddCoreBInf;
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	if <>0 goto AddCoreX;
	gr6 = [__kvASG];
	gr7 = [__kvBSG];
	gr6 - gr7;
	if <>0 goto DefaultNaN;
	goto AddCoreX;
<AddCoreBInf>
	gr7 = gr7 - 1;
	gr7 = gr7 - 1;
	if =0 goto AddCoreY;
	gr6 = [__kvAC];
	gr7 = [__kvBC];
	gr7;
	if =0 goto AddCoreBZero;
	gr6;
	if =0 goto AddCoreY;
	goto AddCoreFinite;
<AddCoreBZero>
	gr6;
	if <>0 goto AddCoreX;
	gr6 = [__kvASG];
	gr7 = [__kvBSG];
	gr1 = gr6 and gr7;
	gr0 = false;
	return;
<AddCoreX>
	gr0 = [__kvX0];
	gr1 = [__kvX1];
	return;
<AddCoreY>
	gr0 = [__kvY0];
	gr1 = [__kvY1];
	return;
// Both finite and non-zero: ten guard bits, the smaller operand shifted right with its lost bits
// jammed into its lowest bit, then the magnitudes added or subtracted.
<AddCoreFinite>
	gr6 = [__kvAE];
	gr7 = [__kvBE];
	gr6 - gr7;
	if >= goto AddCoreOrdered;
	call SwapAB;
<AddCoreOrdered>
	gr0 = [__kvBS0];
	gr1 = [__kvBS1];
	gr6 = gr1 << 10;
	gr1 = gr0 >> 22;
	gr1 = gr1 or gr6;
	gr0 = gr0 << 10;
	gr6 = [__kvAE];
	gr7 = [__kvBE];
	gr6 = gr6 - gr7;
	gr2 = false;
	call ShrSticky;
	gr2;
	if =0 goto AddCoreAligned;
	gr6 = 1 set;
	gr0 = gr0 or gr6;
<AddCoreAligned>
	gr2 = gr0 set;
	gr3 = gr1 set;
	gr0 = [__kvAS0];
	gr1 = [__kvAS1];
	gr6 = gr1 << 10;
	gr1 = gr0 >> 22;
	gr1 = gr1 or gr6;
	gr0 = gr0 << 10;
	gr4 = [__kvASG];
	gr6 = [__kvBSG];
	gr6 - gr4;
	if <>0 goto AddCoreSub;
	gr0 = gr0 + gr2;
	gr1 = gr1 + gr3 + carry;
	goto AddCorePack;
<AddCoreSub>
	gr0 = gr0 - gr2;
	gr1 = gr1 - gr3 - 1 + carry;
	if carry goto AddCoreSubPositive;
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
	gr4 = [__kvBSG];
<AddCoreSubPositive>
	gr6 = gr0 or gr1;
	if <>0 goto AddCorePack;
	gr1 = false;
	return;
<AddCorePack>
	gr2 = false;
	gr3 = [__kvAE];
	gr6 = 10 set;
	gr3 = gr3 - gr6;
	goto PackD;

// Exchanges operands A and B (five words each, B's behind A's). Changes gr2.
<SwapAB>
	ar5 = __kvAS0 set;
	gr2 = 5 set;
<SwapABNext>
	gr6 = [ar5];
	ar5 += 5;
	gr7 = [ar5] with gr2 = gr2 - 1;
	[ar5] = gr6;
	ar5 -= 5;
	[ar5++] = gr7;
	if <>0 goto SwapABNext;
	return;

// The helpers name their working part in ar5 and go to a frame for their call form, which
// saves gr0 to gr5, fetches the operands, calls the working part and delivers its result.
<DAdd>
	ar5 = AddCore set;
	goto HelperD;
<DMul>
	ar5 = MulCore set;
	goto HelperD;
<DDiv>
	ar5 = DivCore set;
	goto HelperD;
<FAdd>
	ar5 = AddCore set;
	goto HelperF;
<FMul>
	ar5 = MulCore set;
	goto HelperF;
<FDiv>
	ar5 = DivCore set;
	goto HelperF;

// Two doubles below the return address into X and Y; the result over the second one.
<HelperD>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	gr7 = ar5 set;
	ar5 = ar7 - 12;
	gr0 = [ar5++];
	[__kvX0] = gr0;
	gr0 = [ar5++];
	[__kvX1] = gr0;
	gr0 = [ar5++];
	[__kvY0] = gr0;
	gr0 = [ar5];
	[__kvY1] = gr0;
	ar5 = gr7 set;
	call ar5;
<StoreBelow10>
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

// Two floats pushed by a delayed call, widened into X and Y; the result rounded to single.
<HelperF>
	gr7 = [--ar7];
	gr6 = [--ar7];
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	[__kvCore] = ar5;
	gr0 = gr6 set;
	push gr7;
	push gr7;
	call FtoD;
	[__kvX0] = gr0;
	[__kvX1] = gr1;
	pop gr0;
	pop gr0;
	call FtoD;
	[__kvY0] = gr0;
	[__kvY1] = gr1;
	ar5 = [__kvCore];
	call ar5;
	call DtoF;
	gr7 = gr0 set;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;

// FCmp: the two floats at the stack pointer minus 4 and 3; -1, 0 or 1 in gr7. The keys are
// the bit patterns turned into signed integers of the same order (negative values mirrored).
<FCmp>
	push gr0;
	push gr1;
	ar5 = ar7 - 6;
	gr0 = [ar5++];
	gr1 = [ar5];
	gr7 = 0xff000000 set;
	gr6 = gr0 << 1;
	gr7 - gr6;
	if u< goto FCmpGreater;
	gr6 = gr1 << 1;
	gr7 - gr6;
	if u< goto FCmpGreater;
	gr7 = 0x80000000 set;
	gr0 = gr0 xor gr7;
	if < goto FCmpKeyB;
	gr0 = gr0 xor gr7;
	gr0 = -gr0;
<FCmpKeyB>
	gr1 = gr1 xor gr7;
	if < goto FCmpKeys;
	gr1 = gr1 xor gr7;
	gr1 = -gr1;
<FCmpKeys>
	gr0 - gr1;
	if =0 goto FCmpEqual;
	if u< goto FCmpLess;
<FCmpGreater>
	gr7 = 1 set;
	goto FCmpDone;
<FCmpLess>
	gr7 = -1 set;
	goto FCmpDone;
<FCmpEqual>
	gr7 = false;
<FCmpDone>
	pop gr1;
	pop gr0;
	return;

// DCmp: the doubles (low, high) at the stack pointer minus 6 and minus 4; as FCmp.
<DCmp>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	ar5 = ar7 - 12;
	gr0 = [ar5++];
	gr1 = [ar5++];
	gr2 = [ar5++];
	gr3 = [ar5];
	gr4 = gr0 set;
	gr5 = gr1 set;
	call DCmpIsNaN;
	if <>0 goto DCmpGreater;
	gr4 = gr2 set;
	gr5 = gr3 set;
	call DCmpIsNaN;
	if <>0 goto DCmpGreater;
	gr6 = 0x80000000 set;
	gr1 = gr1 xor gr6;
	if < goto DCmpKeyB;
	gr1 = gr1 xor gr6;
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
<DCmpKeyB>
	gr3 = gr3 xor gr6;
	if < goto DCmpKeys;
	gr3 = gr3 xor gr6;
	gr7 = false;
	gr2 = -gr2;
	gr3 = gr7 - gr3 - 1 + carry;
<DCmpKeys>
	gr6 = gr0 xor gr2;
	gr7 = gr1 xor gr3;
	gr6 = gr6 or gr7;
	if =0 goto DCmpEqual;
	gr0 - gr2;
	gr1 - gr3 - 1 + carry;
	if u< goto DCmpLess;
<DCmpGreater>
	gr7 = 1 set;
	goto DCmpDone;
<DCmpLess>
	gr7 = -1 set;
	goto DCmpDone;
<DCmpEqual>
	gr7 = false;
<DCmpDone>
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;

// Whether the double gr5:gr4 is a NaN: the flags say not zero when it is. Changes gr6, gr7.
<DCmpIsNaN>
	gr5 = gr5 << 1;
	gr6 = 0xffe00000 set;
	gr6 - gr5;
	if u< goto DCmpIsNaNYes;
	gr5 - gr6;
	if <>0 goto DCmpIsNaNNo;
	gr4;
	return;
<DCmpIsNaNYes>
	gr6 = 1 set;
	gr6;
	return;
<DCmpIsNaNNo>
	gr6 = false;
	return;

// ---- conversions ----

// Turns the unpacked number into the magnitude of its integer part, truncated: gr1:gr0, with
// gr5 = 1 when it is 2^64 or more (infinity too); a NaN gives 0 with sign 0.
<ToInt>
	gr5 = false;
	gr6 = gr2 - 1;
	if <>0 goto ToIntSpecial;
	call Norm;
	gr3;
	if > goto ToIntBig;
	gr6 = -gr3;
	gr2 = false;
	goto ShrSticky;
<ToIntSpecial>
	gr2;
	if =0 goto ToIntZero;
	gr6 = gr2 - 1;
	gr6 = gr6 - 1;
	if =0 goto ToIntBig;
	gr4 = false;
<ToIntZero>
	gr0 = false;
	gr1 = false;
	return;
<ToIntBig>
	gr5 = 1 set;
	return;

// Saturating ends of ToInt: into gr0 (32 bits) or gr1:gr0 (64 bits), signed or unsigned.
<SatI32>
	gr5;
	if <>0 goto SatI32Limit;
	gr1;
	if <>0 goto SatI32Limit;
	gr6 = 0x7fffffff set;
	gr4;
	if =0 goto SatI32Test;
	gr6 = 0x80000000 set;
<SatI32Test>
	gr6 - gr0;
	if u< goto SatI32Limit;
	gr4;
	if =0 goto SatDone;
	gr0 = -gr0;
	return;
<SatI32Limit>
	gr0 = 0x7fffffff set;
	gr4;
	if =0 goto SatDone;
	gr0 = 0x80000000 set;
	return;
<SatU32>
	gr4;
	if <>0 goto SatZero;
	gr5;
	if <>0 goto SatU32Limit;
	gr1;
	if =0 goto SatDone;
<SatU32Limit>
	gr0 = true;
	return;
<SatZero>
	gr0 = false;
	gr1 = false;
	return;
<SatI64>
	gr5;
	if <>0 goto SatI64Limit;
	gr6 = 0x80000000 set;
	gr4;
	if <>0 goto SatI64Negative;
	gr1;
	if < goto SatI64Limit;
	return;
<SatI64Negative>
	gr6 - gr1;
	if u< goto SatI64Limit;
	gr1 - gr6;
	if <>0 goto SatI64Negate;
	gr0;
	if <>0 goto SatI64Limit;
<SatI64Negate>
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
	return;
<SatI64Limit>
	gr0 = true;
	gr1 = 0x7fffffff set;
	gr4;
	if =0 goto SatDone;
	gr0 = false;
	gr1 = 0x80000000 set;
	return;
<SatU64>
	gr4;
	if <>0 goto SatZero;
	gr5;
	if =0 goto SatDone;
	gr0 = true;
	gr1 = true;
<SatDone>
	return;

// Signed 64-bit gr1:gr0 into sign gr4 and magnitude; e (gr3) 0, no sticky (gr2).
<SignedMagnitude>
	gr6 = 0x80000000 set;
	gr4 = gr1 and gr6;
	if =0 goto UnsignedMagnitude;
	gr7 = false;
	gr0 = -gr0;
	gr1 = gr7 - gr1 - 1 + carry;
<UnsignedMagnitude>
	gr2 = false;
	gr3 = false;
	return;
<UnsignedStart>
	gr4 = false;
	goto UnsignedMagnitude;

// Ends a helper that pushes a 64-bit result (P0 low, P1 high): the return address moves up two
// words and the result takes its place.
<Push64>
	ar5 = ar7 - 2;
	gr6 = [ar5];
	gr7 = [__kvP0];
	[ar5++] = gr7;
	gr7 = [__kvP1];
	[ar5++] = gr7;
	[ar5] = gr6;
	ar7 += 2;
	return;

// The conversion helpers by call form: Helper11 (one word in gr7 and back), Helper12 (one word
// in gr7, two words pushed), Helper21 (two words pushed by a delayed call, one back in gr7),
// Helper2 (two words below the return address, replaced by the result, or with gr6 = 1 one
// word back in gr7). The working part finds the operand in gr0 (and gr1) and
// leaves its result there.
<ConvI32toF>
	ar5 = ConvI32toFWork set;
	goto Helper11;
<ConvU32toF>
	ar5 = ConvU32toFWork set;
	goto Helper11;
<ConvFtoI32>
	ar5 = ConvFtoI32Work set;
	goto Helper11;
<ConvFtoU32>
	ar5 = ConvFtoU32Work set;
	goto Helper11;
<ConvI32toD>
	ar5 = ConvI32toDWork set;
	goto Helper12;
<ConvU32toD>
	ar5 = ConvU32toDWork set;
	goto Helper12;
<ConvFtoI64>
	ar5 = ConvFtoI64Work set;
	goto Helper12;
<ConvFtoU64>
	ar5 = ConvFtoU64Work set;
	goto Helper12;
<ConvI64toF>
	ar5 = ConvI64toFWork set;
	goto Helper21;
<ConvU64toF>
	ar5 = ConvU64toFWork set;
	goto Helper21;
<ConvI64toD>
	ar5 = ConvI64toDWork set;
	gr6 = false;
	goto Helper2;
<ConvU64toD>
	ar5 = ConvU64toDWork set;
	gr6 = false;
	goto Helper2;
<ConvDtoI64>
	ar5 = ConvDtoI64Work set;
	gr6 = false;
	goto Helper2;
<ConvDtoU64>
	ar5 = ConvDtoU64Work set;
	gr6 = false;
	goto Helper2;
<ConvFtoD>
	ar5 = ConvFtoDWork set;
	gr6 = false;
	goto Helper2;
<ConvDtoI32>
	ar5 = ConvDtoI32Work set;
	gr6 = 1 set;
	goto Helper2;
<ConvDtoU32>
	ar5 = ConvDtoU32Work set;
	gr6 = 1 set;
	goto Helper2;
<ConvDtoF>
	ar5 = ConvDtoFWork set;
	gr6 = 1 set;
	goto Helper2;
<Helper11>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	gr0 = gr7 set;
	call ar5;
	gr7 = gr0 set;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;
<Helper12>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	gr0 = gr7 set;
	call ar5;
	[__kvP0] = gr0;
	[__kvP1] = gr1;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	goto Push64;
<Helper2>
	push gr0;
	push gr1;
	push gr2;
	push gr3;
	push gr4;
	push gr5;
	[__kvForm] = gr6;
	gr7 = ar5 set;
	ar5 = ar7 - 10;
	gr0 = [ar5++];
	gr1 = [ar5];
	ar5 = gr7 set;
	call ar5;
	gr6 = [__kvForm];
	gr6;
	if =0 goto StoreBelow10;
	gr7 = gr0 set;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;
<Helper21>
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
	gr7 = gr0 set;
	pop gr5;
	pop gr4;
	pop gr3;
	pop gr2;
	pop gr1;
	pop gr0;
	return;
<ConvI32toFWork>
	gr1 = gr0 A>> 31;
	call SignedMagnitude;
	goto PackF;
<ConvU32toFWork>
	gr1 = false;
	call UnsignedStart;
	goto PackF;
<ConvFtoI32Work>
	call UnpackF;
	call ToInt;
	goto SatI32;
<ConvFtoU32Work>
	call UnpackF;
	call ToInt;
	goto SatU32;
<ConvI32toDWork>
	gr1 = gr0 A>> 31;
	call SignedMagnitude;
	goto PackD;
<ConvU32toDWork>
	gr1 = false;
	call UnsignedStart;
	goto PackD;
<ConvFtoI64Work>
	call UnpackF;
	call ToInt;
	goto SatI64;
<ConvFtoU64Work>
	call UnpackF;
	call ToInt;
	goto SatU64;
<ConvI64toFWork>
	call SignedMagnitude;
	goto PackF;
<ConvU64toFWork>
	call UnsignedStart;
	goto PackF;
<ConvI64toDWork>
	call SignedMagnitude;
	goto PackD;
<ConvU64toDWork>
	call UnsignedStart;
	goto PackD;
<ConvDtoI64Work>
	call UnpackD;
	call ToInt;
	goto SatI64;
<ConvDtoU64Work>
	call UnpackD;
	call ToInt;
	goto SatU64;
<ConvFtoDWork>
	goto FtoD;
<ConvDtoI32Work>
	call UnpackD;
	call ToInt;
	goto SatI32;
<ConvDtoU32Work>
	call UnpackD;
	call ToInt;
	goto SatU32;
<ConvDtoFWork>
	goto DtoF;
end ".text";
