/* The program kvdbg's window test debugs: main calls a function that counts for a long time,
   long enough to be stopped while it runs, then returns what it counted. The structure and the
   array are there for the variable windows. */
int counted;
struct pair {
    int low;
    int high;
} shape = {1, 2};
int table[3] = {10, 20, 30};

int count(int limit) {
    int i;
    for (i = 0; i < limit; i++)
        counted = counted + 1;
    return counted;
}

int main(void) {
    int result;
    result = count(2000000000);
    return result + shape.low + table[0];
}

/* Bit-fields that share a word, for the variable windows' reading and writing of fields. */
struct flags {
    unsigned mode : 3;
    int level : 5;
    unsigned count : 12;
} state = {5, -3, 1000};
