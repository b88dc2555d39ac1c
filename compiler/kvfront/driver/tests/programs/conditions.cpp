/* Class temporaries in conditions: a temporary built by a condition, a switch value or the parts
   of a for is destroyed once that value is taken, every round of a loop, whichever way the
   program goes on, also when a branch returns, a loop is left by a break or the loop is the body
   of another. */

int live = 0;
int built = 0;

struct Probe {
    int value;
    Probe(int v) : value(v) {
        ++live;
        ++built;
    }
    ~Probe() { --live; }
};

int whileRounds(int limit) {
    int i = 0;
    while (Probe(i).value < limit) {
        if (live != 0)
            return -1;
        ++i;
    }
    return live == 0 ? i : -2;
}

int doRounds(int limit) {
    int i = 0;
    do
        ++i;
    while (Probe(i).value < limit && live == 1);
    return live == 0 ? i : -3;
}

int forRounds(int limit) {
    int sum = 0;
    for (int i = Probe(0).value; i < Probe(limit).value; i = i + Probe(1).value) {
        if (live != 0)
            return -4;
        sum = sum + i;
    }
    return live == 0 ? sum : -5;
}

int branch(int k) {
    if (Probe(k).value > 2)
        return live == 0 ? 1 : -6;
    else if (live != 0)
        return -7;
    return 0;
}

int chosen(int k) {
    switch (Probe(k).value) {
    case 1:
        return live == 0 ? 10 : -8;
    case 2:
        break;
    default:
        return live == 0 ? 30 : -9;
    }
    return live == 0 ? 20 : -10;
}

int leftEarly(int limit) {
    int i = 0;
    while (Probe(i).value < limit) {
        if (i == 2)
            break;
        ++i;
    }
    return live == 0 ? i : -11;
}

int nested(int limit) {
    int n = 0;
    for (int i = 0; i < Probe(limit).value; ++i)
        while (Probe(n).value < i)
            ++n;
    return live == 0 ? n : -12;
}

int main() {
    if (whileRounds(3) != 3 || built != 4)
        return 1;
    if (doRounds(3) != 3)
        return 2;
    if (forRounds(4) != 6)
        return 3;
    if (branch(5) != 1 || branch(1) != 0)
        return 4;
    if (chosen(1) != 10 || chosen(2) != 20 || chosen(3) != 30)
        return 5;
    if (leftEarly(9) != 2)
        return 6;
    if (nested(3) != 2)
        return 7;
    return live;
}
