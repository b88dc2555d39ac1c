/* Conditions that declare an object: a while or for condition makes its object anew every round
   and destroys it before the next round, on a continue, on a break and when the loop ends; the
   step of a for still sees it; an if or switch condition's object lives through its branches. */

int live = 0;
int made = 0;

struct Count {
    int value;
    Count(int v) : value(v) {
        ++live;
        ++made;
    }
    ~Count() { --live; }
    operator int() const { return value; }
};

int left = 0;

int take() { return left > 0 ? left-- : 0; }

int whileInts(int rounds) {
    left = rounds;
    int sum = 0;
    while (int k = take())
        sum = sum + k;
    return sum;
}

int whileObjects(int rounds) {
    left = rounds;
    int sum = 0;
    while (Count c = take()) {
        if (live != 1)
            return -1;
        if (c.value == 2)
            continue;
        if (c.value == 7)
            break;
        sum = sum + c.value;
    }
    return live == 0 ? sum : -2;
}

int forSteps(int rounds) {
    left = rounds;
    int steps = 0;
    for (int i = 0; Count c = take(); steps = steps + c.value + i) {
        if (live != 1)
            return -3;
        ++i;
    }
    return live == 0 ? steps : -4;
}

int chosen(int k) {
    left = k;
    if (Count c = take())
        return live == 1 ? c.value : -5;
    else
        return live == 1 ? 100 : -6;
}

int switched(int k) {
    switch (int v = k * 2) {
    case 4:
        return v;
    default:
        break;
    }
    return -k * 2;
}

int main() {
    if (whileInts(4) != 10)
        return 1;
    if (whileObjects(4) != 4 + 3 + 1 || made != 5)
        return 2;
    if (whileObjects(8) != 8)
        return 3;
    if (forSteps(3) != (3 + 1) + (2 + 2) + (1 + 3))
        return 4;
    if (chosen(3) != 3 || live != 0 || chosen(0) != 100 || live != 0)
        return 5;
    if (switched(2) != 4 || switched(3) != -6)
        return 6;
    return live;
}
