// The thrown object is a copy of the throw's operand: a local thrown by value survives the
// unwinding of its frame, its members (an array, a nested object) arrive intact, and the
// exception object is destroyed once its last handler ends.
static int live;

struct Detail {
    int codes[4];
    Detail() {
        for (int i = 0; i < 4; ++i)
            codes[i] = i * i;
    }
};

struct Report {
    Detail detail;
    char tag;
    long weight;
    Report(char t, long w) : tag(t), weight(w) { ++live; }
    Report(const Report &o) : detail(o.detail), tag(o.tag), weight(o.weight) { ++live; }
    ~Report() { --live; }
};

static void fail(int k) {
    Report local('r', 1000L * k);
    local.detail.codes[3] = k;
    throw local;
}

int main() {
    try {
        fail(7);
    } catch (const Report &r) {
        if (r.tag != 'r' || r.weight != 7000L)
            return 1;
        if (r.detail.codes[1] != 1 || r.detail.codes[2] != 4 || r.detail.codes[3] != 7)
            return 2;
        if (live != 1)
            return 3;
    }
    if (live != 0)
        return 4;
    try {
        try {
            fail(2);
        } catch (Report r) {
            if (live != 2 || r.detail.codes[3] != 2)
                return 5;
            throw;
        }
    } catch (Report &again) {
        if (again.weight != 2000L || live != 1)
            return 6;
    }
    return live == 0 ? 0 : 7;
}
