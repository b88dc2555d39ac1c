/* complex float, double and long double: + - * /, unary minus, == and !=, conversions between
   real, integer and complex types and between complex types, compound assignments */
#ifdef __GNUC__
#include <complex.h>
#define IU _Complex_I
#else
#define IU __I__
#endif

static int check(void) {
    int fails = 0;
    double _Complex a = 1.0 + 2.0 * IU, b = 3.0 - IU;
    /* With a = 1+2i and b = 3-i, a * b is 5+5i and a / b is 0.1+0.7i, so c comes to 6.1+7.7i. */
    double _Complex c = a * b + a / b - (-a);
    double re = c;
    /* Multiplying by -i moves the imaginary part into the real part, the one the conversion to
       double keeps. */
    double im = c * -IU;
    if ((int)(re * 10 + 0.5) != 61 || (int)(im * 100 + 0.5) != 770)
        fails |= 1;
    if (a == b || !(a != b) || !(a == 1.0 + 2.0 * IU))
        fails |= 2;
    float _Complex f = 2.0f - 3.0f * IU;
    double _Complex d = f;
    long double _Complex l = d * 2;
    if ((double)l != 4.0 || (long double)(l * -IU) != -6.0L)
        fails |= 4;
    d /= 1.0 + IU;
    if (d != -0.5 - 2.5 * IU)
        fails |= 8;
    float _Complex g = 2;
    g += 1.5;
    g *= 2.0 * IU;
    if ((int)(g * -IU) != 7 || (int)g != 0)
        fails |= 16;
    int k = 7;
    double _Complex z = k;
    z -= 0.5 * IU;
    /* z is 7-0.5i here, so the product is (-7+0.5i)(1-i) = -6.5+7.5i. */
    z = -z * (1 - IU);
    if (z != -6.5 + 7.5 * IU)
        fails |= 32;
    /* Conversion to _Bool gives 1 if either part is nonzero. */
    _Bool t = z;
    double _Complex zero = 0;
    if (!t || zero || !(zero == 0))
        fails |= 64;
    return fails;
}

int main(void) { return check(); }
