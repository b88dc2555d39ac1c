/* Integer types, conversions, bit operations and floating arithmetic. */
unsigned char wrap = 250;
short negative = -3;
unsigned long mask = 0xff00ff00UL;
double half = 0.5;
float third = 1.0f / 3.0f;

int bits(unsigned x) {
    int n = 0;
    while (x) {
        n += x & 1;
        x >>= 1;
    }
    return n;
}

double poly(double x) { return ((2.0 * x + 3.0) * x - 1.0) * x + half; }

int main(void) {
    /* The sum is 260 as an int; storing it in an unsigned char keeps it modulo 256, which is 4. */
    unsigned char c = wrap + 10;
    int i = negative;
    long l = i * 1000L;
    unsigned all = (unsigned)-1;
    if (c != 4)
        return 1;
    if (l != -3000)
        return 2;
    if (bits(0xf0f0u) != 8 || (mask >> 16 & 0xff) != 0)
        return 3;
    /* poly(2.0) is ((4 + 3) * 2 - 1) * 2 + 0.5 = 26.5, and the cast truncates it to 26. */
    if ((int)poly(2.0) != 26)
        return 4;
    if (third * 3.0f < 0.99f || third * 3.0f > 1.01f)
        return 5;
    if (all / 2u + 1u != ~(all >> 1))
        return 6;
    return (int)(half * 4) - 2;
}
