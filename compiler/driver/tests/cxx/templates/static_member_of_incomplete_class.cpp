// A static data member declared inside its still-incomplete class needs no complete type: a
// pool of the class itself, instantiated from a template that takes its size, and a plain static
// member of the class's own type. The definitions after the class instantiate and lay them out.
template <class T, int N> struct Pool {
    unsigned char bytes[sizeof(T) * N];
    int used;
    Pool() : used(0) {}
    T *take() { return reinterpret_cast<T *>(bytes) + used++; }
};

struct Grain {
    int size;
    static Pool<Grain, 4> pool;
    static Grain origin;
    static Grain *make(int s) {
        Grain *g = pool.take();
        g->size = s;
        return g;
    }
};

Pool<Grain, 4> Grain::pool;
Grain Grain::origin = {9};

int main() {
    Grain *a = Grain::make(3);
    Grain *b = Grain::make(4);
    if (a->size + b->size != 7 || Grain::pool.used != 2)
        return 1;
    if (b != a + 1)
        return 2;
    if (sizeof(Grain::pool.bytes) != 4 * sizeof(Grain) || Grain::origin.size != 9)
        return 3;
    return 0;
}
