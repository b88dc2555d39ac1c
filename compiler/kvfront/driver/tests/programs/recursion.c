/* Recursion, loops and integer arithmetic. */
static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* Any n below 2 skips the loop and returns 1. */
long factorial(int n) {
    long r = 1;
    while (n > 1)
        r *= n--;
    return r;
}

/* Euclid's algorithm: 1071, 462 becomes 462, 147, then 147, 21, then 21, 0. When b starts at 0, a
   is returned. */
unsigned gcd(unsigned a, unsigned b) {
    while (b != 0) {
        unsigned t = a % b;
        a = b;
        b = t;
    }
    return a;
}

int main(void) {
    int i, sum = 0;
    for (i = 0; i < 10; i++)
        sum += fib(i);
    if (sum != 88)
        return 1;
    if (factorial(10) != 3628800L)
        return 2;
    if (gcd(1071u, 462u) != 21u)
        return 3;
    return 0;
}
