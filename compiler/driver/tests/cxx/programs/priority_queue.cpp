// A binary-heap priority queue template over an element type and a comparator type, used as a
// max-heap of integers, a min-heap through a comparator functor, and a queue of timer records
// ordered by deadline; checked against selection of the extreme element by linear search.
// Comparators with a member template, so that one type compares any element type.
struct Less {
    template <typename T> bool operator()(const T &a, const T &b) const { return a < b; }
};
struct Greater {
    template <typename T> bool operator()(const T &a, const T &b) const { return b < a; }
};

template <typename T, int Cap, typename Before = Less> class PriorityQueue {
public:
    PriorityQueue() : n_(0) {}
    bool empty() const { return n_ == 0; }
    int size() const { return n_; }
    const T &top() const { return heap_[0]; }
    bool push(const T &v) {
        if (n_ == Cap)
            return false;
        int i = n_++;
        heap_[i] = v;
        while (i > 0 && before_(heap_[(i - 1) / 2], heap_[i])) {
            swap(heap_[i], heap_[(i - 1) / 2]);
            i = (i - 1) / 2;
        }
        return true;
    }
    T pop() {
        T result = heap_[0];
        heap_[0] = heap_[--n_];
        int i = 0;
        for (;;) {
            int l = 2 * i + 1, r = l + 1, best = i;
            if (l < n_ && before_(heap_[best], heap_[l]))
                best = l;
            if (r < n_ && before_(heap_[best], heap_[r]))
                best = r;
            if (best == i)
                break;
            swap(heap_[i], heap_[best]);
            i = best;
        }
        return result;
    }

private:
    static void swap(T &a, T &b) {
        T t = a;
        a = b;
        b = t;
    }
    T heap_[Cap];
    int n_;
    Before before_;
};

struct Timer {
    unsigned deadline;
    int id;
    // Earlier deadlines first: "less" means later here.
    bool operator<(const Timer &o) const {
        return deadline != o.deadline ? deadline > o.deadline : id > o.id;
    }
};

int main() {
    PriorityQueue<int, 64> maxq;
    PriorityQueue<int, 64, Greater> minq;
    int values[64], taken[64] = {0};
    unsigned s = 2024;
    for (int i = 0; i < 64; ++i) {
        s = s * 1103515245u + 12345u;
        values[i] = static_cast<int>(s >> 18) % 1000 - 500;
        maxq.push(values[i]);
        minq.push(values[i]);
    }
    if (maxq.push(1) || maxq.size() != 64)
        return 1;
    // Each pop gives the greatest value not yet taken, found by search.
    for (int k = 0; k < 64; ++k) {
        int best = -1;
        for (int i = 0; i < 64; ++i)
            if (!taken[i] && (best < 0 || values[i] > values[best]))
                best = i;
        taken[best] = 1;
        if (maxq.pop() != values[best])
            return 2;
    }
    if (!maxq.empty())
        return 3;
    int prev = -1000;
    while (!minq.empty()) {
        int v = minq.pop();
        if (v < prev)
            return 4;
        prev = v;
    }

    PriorityQueue<Timer, 8> timers;
    const unsigned deadlines[6] = {300, 100, 200, 100, 50, 400};
    for (int i = 0; i < 6; ++i) {
        Timer t = {deadlines[i], i};
        timers.push(t);
    }
    const int order[6] = {4, 1, 3, 2, 0, 5};
    for (int i = 0; i < 6; ++i)
        if (timers.pop().id != order[i])
            return 5;
    return 0;
}
