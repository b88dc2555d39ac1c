// A fixed-block memory pool: blocks threaded on a free list inside a static arena, objects built
// in them with placement new and destroyed by explicit destructor calls, and a typed pool
// template over it; checks reuse order, exhaustion, and that every constructor is matched by its
// destructor.
typedef decltype(sizeof(0)) size_t;
inline void *operator new(size_t, void *where) noexcept { return where; }

class BlockPool {
public:
    BlockPool(void *arena, int blockWords, int blocks) : free_(0), used_(0), total_(blocks) {
        char *p = static_cast<char *>(arena);
        for (int i = blocks - 1; i >= 0; --i) {
            Node *n = reinterpret_cast<Node *>(p + i * blockWords * sizeof(Node *));
            n->next = free_;
            free_ = n;
        }
    }
    void *allocate() {
        if (free_ == 0)
            return 0;
        Node *n = free_;
        free_ = n->next;
        ++used_;
        return n;
    }
    void release(void *p) {
        Node *n = static_cast<Node *>(p);
        n->next = free_;
        free_ = n;
        --used_;
    }
    int used() const { return used_; }
    int available() const { return total_ - used_; }

private:
    struct Node {
        Node *next;
    };
    Node *free_;
    int used_, total_;
};

template <typename T, int N> class ObjectPool {
public:
    ObjectPool() : pool_(storage_, Words, N) {}
    T *create(int a, int b) {
        void *p = pool_.allocate();
        return p ? new (p) T(a, b) : 0;
    }
    void destroy(T *t) {
        t->~T();
        pool_.release(t);
    }
    int used() const { return pool_.used(); }
    bool owns(const T *t) const {
        const void *p = t;
        return p >= static_cast<const void *>(storage_) &&
               p < static_cast<const void *>(storage_ + N * Words);
    }

private:
    // Each block holds a T rounded up to whole pointer-sized words.
    static const int Words = (sizeof(T) + sizeof(void *) - 1) / sizeof(void *);
    void *storage_[N * Words];
    BlockPool pool_;
};

static int live, built;

struct Packet {
    int id;
    int length;
    short data[3];
    Packet(int i, int n) : id(i), length(n) {
        ++live, ++built;
        for (int k = 0; k < 3; ++k)
            data[k] = static_cast<short>(i * 10 + k);
    }
    ~Packet() {
        --live;
        id = -1;
    }
};

int main() {
    ObjectPool<Packet, 4> pool;
    Packet *p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = pool.create(i, i * 2);
    if (p[4] != 0 || pool.used() != 4 || live != 4)
        return 1;
    for (int i = 0; i < 4; ++i)
        if (!pool.owns(p[i]) || p[i]->id != i || p[i]->data[2] != i * 10 + 2)
            return 2;
    // Blocks do not overlap.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (p[i] == p[j])
                return 3;
    // A released block is the next one handed out.
    Packet *freed = p[2];
    pool.destroy(p[2]);
    if (live != 3 || pool.used() != 3)
        return 4;
    Packet *again = pool.create(9, 1);
    if (again != freed || again->id != 9 || again->data[1] != 91)
        return 5;
    // Churn: release and rebuild many times; the counts stay balanced.
    for (int round = 0; round < 200; ++round) {
        int k = round % 4;
        Packet *victim = k == 2 ? again : p[k];
        pool.destroy(victim);
        Packet *fresh = pool.create(round, k);
        if (fresh != victim || fresh->length != k)
            return 6;
        if (k == 2)
            again = fresh;
        else
            p[k] = fresh;
    }
    if (live != 4 || built != 205)
        return 7;
    pool.destroy(p[0]), pool.destroy(p[1]), pool.destroy(again), pool.destroy(p[3]);
    return live == 0 && pool.used() == 0 ? 0 : 8;
}
