// Statements that leave blocks holding objects and try statements: break and continue out of a
// try block inside a loop, a return from a try block in a loop, a goto backwards over a block
// with an object, a switch in a loop that continues the loop, a catch that breaks out of the
// loop, and statements that begin with a name after each try statement.

int trail = 0;

struct Mark {
    int id;
    Mark(int i) : id(i) {}
    ~Mark() { trail = trail * 10 + id; }
};

int fail(int k) {
    if (k == 3)
        throw k;
    return k;
}

int loops() {
    int sum = 0;
    for (int i = 0; i < 6; i++) {
        Mark m(1);
        try {
            Mark n(2);
            if (i == 1)
                continue;
            if (i == 4)
                break;
            sum += fail(i);
        } catch (int e) {
            sum += e * 100;
        }
        sum += 1000;
    }
    return sum;
}

int findFirst(const int *v, int n, int want) {
    for (int i = 0; i < n; i++) {
        Mark m(3);
        try {
            if (v[i] == want)
                return i;
        } catch (...) {
            return -2;
        }
    }
    return -1;
}

int backwards(int n) {
    int count = 0;
again : {
    Mark m(4);
    ++count;
}
    if (count < n)
        goto again;
    return count;
}

int classify(const int *v, int n) {
    int odd = 0, big = 0, other = 0;
    for (int i = 0; i < n; i++) {
        switch (v[i] % 4) {
        case 1:
        case 3:
            ++odd;
            continue;
        case 0:
            if (v[i] > 10) {
                ++big;
                break;
            }
        default:
            ++other;
        }
        other += 10;
    }
    return odd * 100 + big * 10 + other;
}

int stopOnThrow(int limit) {
    int i = 0;
    while (i < limit) {
        try {
            fail(i);
        } catch (int) {
            break;
        }
        i++;
    }
    i = i * 2;
    return i;
}

int main() {
    trail = 0;
    int s = loops();
    if (s != 0 + 1000 + 2 + 1000 + 300 + 1000 || trail % 100000000 != 21212121)
        return 1;
    int v[5] = {5, 8, 12, 7, 16};
    trail = 0;
    if (findFirst(v, 5, 12) != 2 || trail != 333)
        return 2;
    if (findFirst(v, 5, 99) != -1)
        return 3;
    trail = 0;
    if (backwards(3) != 3 || trail != 444)
        return 4;
    if (classify(v, 5) != 200 + 20 + 31)
        return 5;
    if (stopOnThrow(10) != 6 || stopOnThrow(2) != 4)
        return 6;
    return 0;
}
