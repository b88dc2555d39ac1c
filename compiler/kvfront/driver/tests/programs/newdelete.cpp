/* new and delete: scalars, arrays with their count header, class objects built by their
   constructors and destroyed by their destructors, placement, and class allocation functions. */
static char pool[4096];
static unsigned long used;
static int freed;

// Hands out consecutive pieces of pool, rounding each size up to a multiple of 16: 4 bytes advance
// used by 16, and 20 bytes by 32.
void *operator new(unsigned long size) {
    void *p = pool + used;
    used += (size + 15) / 16 * 16;
    return p;
}
void *operator new[](unsigned long size) { return operator new(size); }
// Deallocation only counts the call; the storage does not return to pool.
void operator delete(void *) { ++freed; }
void operator delete[](void *) { ++freed; }
void *operator new(unsigned long, void *place) { return place; }

static int built, destroyed, released;
static int spare[2];

struct Counter {
    int value;
    Counter() {
        value = 1;
        ++built;
    }
    Counter(int v) {
        value = v;
        ++built;
    }
};

// The destructor means that delete[] on an array of these must know how many elements to destroy.
struct Handle {
    int id;
    ~Handle() { ++destroyed; }
};

struct Plain {
    int a, b;
};

struct Tracked {
    int n;
    Tracked(int k) { n = k; }
    // Tracked objects live in spare and are counted by released, so they touch neither pool nor
    // freed.
    void *operator new(unsigned long) { return spare; }
    void operator delete(void *) { ++released; }
};

int scalars(int n) {
    int *p = new int;
    int *q = new int(5);
    int *r = new int[n];
    int i;
    *p = 2;
    for (i = 0; i < n; ++i)
        r[i] = i;
    int sum = *p + *q + r[n - 1];
    delete p;
    delete q;
    delete[] r;
    return sum;
}

int objects() {
    Counter *one = new Counter;
    Counter *two = new Counter(7);
    Counter *many = new Counter[3];
    Plain *plain = new Plain;
    Handle *handle = new Handle;
    Handle *handles = new Handle[2];
    plain->a = 3;
    plain->b = 4;
    // The terms are 1 + 7 + 1 + 3 * 4, which is 21.
    int sum = one->value + two->value + many[2].value + plain->a * plain->b;
    delete one;
    delete two;
    delete[] many;
    delete plain;
    delete handle;
    delete[] handles;
    return sum;
}

int placed() {
    static int slot[4];
    // Placement builds the int inside slot, so it takes nothing from pool and is not deleted.
    int *p = new (slot) int(9);
    Tracked *t = new Tracked(6);
    int value = *p + t->n;
    delete t;
    return value;
}

int main() {
    if (scalars(4) != 10)
        return 1;
    if (objects() != 21 || built != 5 || destroyed != 3)
        return 2;
    if (placed() != 15 || released != 1)
        return 3;
    // Three deletes in scalars and six in objects make 9; deleting the Tracked object in placed
    // goes to its own operator.
    if (freed != 9)
        return 4;
    return 0;
}
