// An example for kvcc and the linker: a function in a library, returning 35 + 7 in gr7.
global _answer : label;

data ".data"
	local terms : word[2] = (35, 7);
end ".data";

begin ".text"
<_answer>
	gr7 = [terms];
	gr1 = [terms + 1];
	gr7 = gr7 + gr1;
	return;
end ".text";
