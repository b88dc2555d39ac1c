// An example for kvcc: start-up code, preprocessed by kvcpp before kvasm assembles it.
// It passes COUNT to sum (sum.c) on the stack, calls it and then stays in a loop.
#define COUNT 10

extern _sum : label;
global _start : label;

begin ".text"
<_start>
	gr0 = COUNT set;
	push gr0;
	call _sum;
<_stop>
	goto _stop;
end ".text";
