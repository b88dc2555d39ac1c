/* The C program of kvdbg's session test: main weighs the words of a table, one call of weigh
   each; the test stops in weigh, reads the locals, globals and memory, changes the table through
   a memory block and runs to the end, whose result follows the table. */
int table[4] = {1000003, 2000003, 3000005, 4000037};
int calls;

int weigh(int value, int factor) {
    int weighted;
    weighted = value * factor;
    calls = calls + 1;
    return weighted - calls;
}

/* Called through a table, so that an optimised build keeps weigh a function of its own. */
int (*weighers[1])(int, int) = {weigh};

int main(void) {
    int total = 0;
    int i;
    for (i = 0; i < 4; i++)
        total = total + weighers[0](table[i], 3);
    return total % 1000;
}
