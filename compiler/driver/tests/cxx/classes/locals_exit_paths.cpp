// Local objects are destroyed on every way out of their scope: falling off the end, return,
// break, continue and goto, with inner scopes unwound before outer ones.
static char trace[96];
static int at;
static void mark(char c) { trace[at++] = c; }

struct Guard {
    char name;
    Guard(char n) : name(n) { mark(n); }
    // Adding the distance between the cases makes the closing mark the lower-case twin of the
    // opening one, so 'A' is closed by 'a'.
    ~Guard() { mark(static_cast<char>(name + ('a' - 'A'))); }
};

static bool same(const char *b) {
    // Terminates what has been recorded so far, so older characters further along the buffer are
    // not compared.
    trace[at] = 0;
    const char *a = trace;
    while (*a != 0 && *a == *b)
        ++a, ++b;
    // Rewinds the trace for the next check whether or not this one matches; the final comparison
    // is true only if both strings ended together.
    at = 0;
    return *a == *b;
}

static int early(int n) {
    Guard a('A');
    if (n > 0) {
        Guard b('B');
        // With n == 2 this return leaves two scopes at once, b before a, giving "ABba"; c is never
        // built.
        if (n > 1)
            return 2;
        mark('1');
    }
    Guard c('C');
    return 0;
}

static void loops() {
    for (int i = 0; i < 3; ++i) {
        Guard l('L');
        // The continue destroys l before ++i runs, so the three passes record "Ll", "Lxl" and
        // "Ll".
        if (i == 0)
            continue;
        if (i == 2)
            break;
        mark('x');
    }
    int k = 0;
    while (true) {
        Guard w('W');
        if (++k == 2)
            break;
    }
}

static void jumps() {
    int n = 0;
again : {
    Guard g('G');
    // Jumping back to the label leaves g's block, so g is destroyed and built anew on each of the
    // three passes.
    if (++n < 3)
        goto again;
    mark('z');
}
}

static int inSwitch(int v) {
    switch (v) {
    case 1: {
        Guard s('S');
        return 10;
    }
    default: {
        Guard t('T');
        break;
    }
    }
    return 20;
}

int main() {
    if (early(2) != 2 || !same("ABba"))
        return 1;
    if (early(1) != 0 || !same("AB1bCca"))
        return 2;
    early(0);
    if (!same("ACca"))
        return 3;
    loops();
    if (!same("LlLxlLlWwWw"))
        return 4;
    jumps();
    if (!same("GgGgGzg"))
        return 5;
    if (inSwitch(1) != 10 || !same("Ss"))
        return 6;
    if (inSwitch(5) != 20 || !same("Tt"))
        return 7;
    return 0;
}
