// An example for kvcc and the linker: start-up and main of a hand-written program. The start-up
// sets the stack pointer to the stack the linker places, calls main and ends six words after the
// entry, where kvrun takes the result from gr0. answer.asm, from a library, gives the answer.
#define RESULT gr0

global _start : label;
global _main : label;
extern __stackStart : label;
extern _answer : label;

begin ".text"
<_start>
	ar7 = __stackStart set;
	call _main;
<_stop>
	goto _stop;

<_main>
	call _answer;
	RESULT = gr7;
	return;
end ".text";
