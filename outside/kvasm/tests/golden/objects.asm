// A golden object: data with a relocated word, externs, common, weak, code and .init.
extern f : label;
extern ext : word;
global g : label;
extern v : word[3];
local s : word[2];
common c : word[4];
data ".data"
	global v : word[3] = (1 dup 2, ext + 1);
end ".data";
data ".data"
	local s : word[2] = ("A");
end ".data";
nobits ".bss"
	weak w : word[5];
end ".bss";
begin ".text"
global g : label;
<g>
	call f;
	return;
end ".text";
begin ".init"
	call g;
end ".init";
