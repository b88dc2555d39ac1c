/* The program kvdbg's window test debugs: main calls a function that counts for a long time,
   long enough to be stopped while it runs, then returns what it counted. */
int counted;

int count(int limit) {
    int i;
    for (i = 0; i < limit; i++)
        counted = counted + 1;
    return counted;
}

int main(void) {
    int result;
    result = count(2000000000);
    return result;
}
