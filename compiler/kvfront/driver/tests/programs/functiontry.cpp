// Function-try-blocks of constructors defined outside their class, whose handlers pass the
// exception on at their end, and a thrown pointer caught as a pointer to a base that lies inside
// the object.

struct Part {
    int value;
    Part(int v) {
        if (v < 0)
            throw v;
        value = v;
    }
};

int handled = 0;

struct Whole {
    Part part;
    int extra;
    Whole(int v);
};

Whole::Whole(int v) try : part(v) { extra = v + 1; } catch (int) {
    handled = handled + 1;
}

struct First {
    int a;
};

struct Second {
    int b;
};

struct Both : First, Second {
    int c;
};

int caughtBase(Both *both) {
    Second *expected = both;
    int result = 2;
    try {
        throw both;
    } catch (Second *s) {
        result = s == expected && s->b == 2 ? 0 : 1;
    }
    return result;
}

int main() {
    int passed = 0;
    try {
        Whole w(-1);
    } catch (int n) {
        passed = n == -1 ? 1 : 0;
    }
    if (passed != 1 || handled != 1)
        return 1;
    Whole w(2);
    if (w.part.value != 2 || w.extra != 3 || handled != 1)
        return 2;
    Both both;
    both.a = 1;
    both.b = 2;
    both.c = 3;
    return caughtBase(&both) == 0 ? 0 : 3;
}
