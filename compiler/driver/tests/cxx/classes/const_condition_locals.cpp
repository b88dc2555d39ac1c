// Constant locals initialised at run time and then tested: a const bool from a comparison used
// in ?:, if, while and &&, and a const int read from a volatile used as a condition.
static volatile int one = 1;
static volatile int zero = 0;

static int pick(bool wanted) {
    const bool yes = wanted != false;
    return yes ? 10 : 20;
}

int main() {
    const bool yes = one != 0;
    const bool no = zero != 0;
    const volatile bool flag = one == 1;
    if (!(yes ? true : false) || (no ? true : false))
        return 1;
    if (no)
        return 2;
    if (!yes)
        return 3;
    int turns = 0;
    while (yes && turns < 3)
        ++turns;
    while (no)
        return 4;
    if (turns != 3)
        return 5;
    if (!(yes && !no) || (no && yes) || !(no || yes))
        return 6;
    if (!flag)
        return 7;
    const bool copy = yes;
    const int asInt = yes;
    if (!copy || asInt != 1 || int(no) != 0)
        return 8;
    if (pick(one) != 10 || pick(zero) != 20)
        return 9;
    const int k = one;
    const int z = zero;
    if (!k || z)
        return 10;
    const int sum = k && !z ? k + 1 : 0;
    return sum == 2 ? 0 : 11;
}
