// A scanner of a small command language, written with every kind of statement: a switch with
// fall-through and a default, nested loops left by break, continue and goto, a do-while, a try
// statement followed by ordinary statements, local objects destroyed on every way out of a
// block, and a static local.

int trail = 0;

struct Guard {
    int id;
    Guard(int i) : id(i) {}
    ~Guard() { trail = trail * 10 + id; }
};

struct Syntax {
    int where;
};

int nextId() {
    static int id = 0;
    return ++id;
}

// Counts of the words, numbers and operators of the text; a '#' ends the text, a '!' is a
// syntax error.
int scan(const char *text, int *words, int *numbers, int *ops) {
    *words = *numbers = *ops = 0;
    int i = 0;
    for (;;) {
        char c = text[i];
        switch (c) {
        case 0:
        case '#':
            goto done;
        case ' ':
        case '\t':
            ++i;
            continue;
        case '+':
        case '-':
            ++*ops;
        case '*':
            ++*ops;
            ++i;
            break;
        case '!': {
            Syntax s;
            s.where = i;
            throw s;
        }
        default:
            if (c >= '0' && c <= '9') {
                do
                    ++i;
                while (text[i] >= '0' && text[i] <= '9');
                ++*numbers;
            } else {
                while (text[i] != 0 && text[i] != ' ' && text[i] != '#')
                    ++i;
                ++*words;
            }
        }
    }
done:
    return i;
}

int run(const char *text) {
    int w, n, o, r;
    try {
        r = scan(text, &w, &n, &o);
    } catch (Syntax &s) {
        r = -s.where;
        w = n = o = 0;
    }
    r = r * 1000 + w * 100 + n * 10 + o;
    return r;
}

int firstPair(int limit) {
    int found = -1;
    for (int a = 1; a < limit; a++) {
        Guard g(a);
        for (int b = a; b < limit; b++) {
            if (b % 2)
                continue;
            if (a * b == 24) {
                found = a * 100 + b;
                goto out;
            }
            if (a * b > 24)
                break;
        }
    }
out:
    return found;
}

int main() {
    if (run("add 12 + 7 * x") != 14000 + 200 + 20 + 3)
        return 1;
    if (run("  3 - 4 # ignored words") != 8000 + 20 + 2)
        return 2;
    if (run("go !now") != -3000)
        return 3;
    if (run("") != 0)
        return 4;
    trail = 0;
    if (firstPair(10) != 308 || trail != 123)
        return 5;
    int ids = 0;
    for (int k = 0; k < 3; k++)
        ids = ids * 10 + nextId();
    if (ids != 123)
        return 6;
    int x = 0;
    try {
        x = 1;
    } catch (...) {
        x = 2;
    }
    x = x + 10;
    if (x != 11)
        return 7;
    return 0;
}
