// An example for kvcc: start-up code, preprocessed by kvcpp before kvasm assembles it.
#define COUNT 10
    .global _start
_start:
    push COUNT
    call _sum
    halt
