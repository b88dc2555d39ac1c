// Objects aligned above two words by alignas: globals, statics, locals at several frame depths
// (frames of two sizes in turn), members of over-aligned classes in arrays, their sizeof and
// alignof, and over-aligned locals that are constructed, copied and destroyed, also by a throw.
static bool aligned(const void *p, unsigned long n) { return (unsigned long)p % n == 0; }

struct alignas(16) Block {
    int head;
    int tail[3];
};

// With a 4-byte int, c sits at 0, b at 16 and w at 32; the end at 36 is rounded up to 48 to keep
// array elements 16-aligned.
struct Holder {
    char c;
    Block b;
    alignas(8) int w;
};

static int live;
struct alignas(8) Tracked {
    int v;
    Tracked(int x) : v(x) { ++live; }
    Tracked(const Tracked &o) : v(o.v) { ++live; }
    ~Tracked() { --live; }
};

static_assert(sizeof(Block) == 16 && alignof(Block) == 16, "Block");
static_assert(sizeof(Holder) == 48 && alignof(Holder) == 16, "Holder");
static_assert(alignof(Tracked) == 8, "Tracked");

alignas(8) int g8 = 1;
char gap1 = 2;
alignas(16) int g16[3] = {1, 2, 3};
char gap2;
alignas(32) static int s32;
Block blocks[3];
Holder holders[2];

static int depth(int n);

// A frame of another size between two levels of depth.
static int between(int n) {
    char pad[3] = {1, 1, 1};
    // The two pad elements cancel out, so the result of depth passes through unchanged.
    return depth(n - 1) + pad[0] - pad[2];
}

static int depth(int n) {
    char before = 1;
    alignas(16) int local[2] = {n, n};
    alignas(8) char second = 2;
    // The values are checked along with the addresses, so overlapping locals would show up too;
    // 100 + n tells which level failed.
    if (!aligned(local, 16) || !aligned(&second, 8) || local[1] != n || before + second != 3)
        return 100 + n;
    if (n == 0)
        return 0;
    // Odd levels go through between and even ones recurse directly: depth(3) runs between(3),
    // depth(2), depth(1), between(1), depth(0).
    return n % 2 ? between(n) : depth(n - 1);
}

static int withStatic() {
    alignas(64) static int counter;
    ++counter;
    return aligned(&counter, 64) ? counter : -1;
}

static int tracked(int n) {
    char odd = 1;
    Tracked t(n);
    Tracked copy = t;
    // Expects exactly t and its copy to be alive, so no other Tracked object may exist when this
    // is called.
    if (!aligned(&t, 8) || !aligned(&copy, 8) || live != 2)
        return -1;
    return copy.v + odd;
}

static int thrown(int n) {
    try {
        char odd = 1;
        Tracked t(n);
        if (!aligned(&t, 8) || odd != 1)
            return -1;
        // Throws a copy of the int, not the object, so t is destroyed during unwinding and live is
        // back to 0 when the handler reads it.
        throw t.v;
    } catch (int v) {
        return live == 0 ? v : -2;
    }
}

int main() {
    if (!aligned(&g8, 8) || !aligned(g16, 16) || !aligned(&s32, 32))
        return 3;
    for (int i = 0; i < 3; ++i)
        if (!aligned(&blocks[i], 16))
            return 4;
    for (int i = 0; i < 2; ++i)
        if (!aligned(&holders[i].b, 16) || !aligned(&holders[i].w, 8))
            return 5;
    Block local;
    Holder pair[2];
    char odd = 3;
    local.tail[2] = 9;
    pair[1].b.head = 4;
    if (!aligned(&local, 16) || !aligned(&pair[1].b, 16) || !aligned(&pair[0].w, 8) || odd != 3)
        return 6;
    for (int n = 0; n < 6; ++n)
        if (int r = depth(n))
            return r;
    // The counter keeps its value between calls, and || evaluates left to right, so the calls must
    // yield 1 and then 2.
    if (withStatic() != 1 || withStatic() != 2)
        return 7;
    // gap2 and s32 have no initialiser and start at zero, leaving 1 + 2 + 3.
    if (g8 + gap1 + g16[2] + gap2 + s32 != 6)
        return 8;
    if (tracked(4) != 5 || live != 0)
        return 9;
    if (local.tail[2] + pair[1].b.head != 13)
        return 10;
    if (thrown(6) != 6 || live != 0)
        return 11;
    return 0;
}
