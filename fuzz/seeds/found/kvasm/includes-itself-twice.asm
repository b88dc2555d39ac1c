INCLUDE "in.asm"
INCLUDE "in.asm"
