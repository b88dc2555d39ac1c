// A fixed-capacity ring buffer template over a sample type: push overwrites the oldest sample
// when full, indexing counts from the oldest, and a running sum over a sliding window matches a
// sum recomputed from the input history.
template <typename T, int N> class RingBuffer {
public:
    RingBuffer() : head_(0), count_(0) {}
    int size() const { return count_; }
    bool full() const { return count_ == N; }
    bool empty() const { return count_ == 0; }
    static int capacity() { return N; }

    // Adds a sample; when full, the oldest is dropped and returned through *dropped.
    bool push(const T &v, T *dropped) {
        bool overwrote = full();
        if (overwrote) {
            if (dropped)
                *dropped = data_[head_];
            head_ = (head_ + 1) % N;
            --count_;
        }
        data_[(head_ + count_) % N] = v;
        ++count_;
        return overwrote;
    }
    T pop() {
        T v = data_[head_];
        head_ = (head_ + 1) % N;
        --count_;
        return v;
    }
    const T &operator[](int i) const { return data_[(head_ + i) % N]; }
    T &operator[](int i) { return data_[(head_ + i) % N]; }

private:
    T data_[N];
    int head_, count_;
};

struct Sample {
    short value;
    unsigned char channel;
};

// A moving average kept up to date through the buffer's dropped samples.
template <int N> class MovingSum {
public:
    MovingSum() : sum_(0) {}
    int add(int v) {
        int old = 0;
        if (buf_.push(v, &old))
            sum_ -= old;
        sum_ += v;
        return sum_;
    }

private:
    RingBuffer<int, N> buf_;
    int sum_;
};

int main() {
    RingBuffer<int, 4> r;
    if (!r.empty() || RingBuffer<int, 4>::capacity() != 4)
        return 1;
    for (int i = 1; i <= 3; ++i)
        r.push(i * 10, 0);
    if (r.size() != 3 || r[0] != 10 || r[2] != 30)
        return 2;
    int dropped = -1;
    r.push(40, &dropped);
    if (!r.full() || dropped != -1)
        return 3;
    if (!r.push(50, &dropped) || dropped != 10 || r[0] != 20 || r[3] != 50)
        return 4;
    r[1] = 33;
    if (r.pop() != 20 || r.pop() != 33 || r.size() != 2)
        return 5;

    // Structures as elements, wrapping many times.
    RingBuffer<Sample, 3> s;
    for (int i = 0; i < 20; ++i) {
        Sample x = {static_cast<short>(i * 100 - 900), static_cast<unsigned char>(i & 3)};
        s.push(x, 0);
    }
    if (s[0].value != 800 || s[2].value != 1000 || s[1].channel != 2)
        return 6;

    // The sliding sum against a recomputation over the last 8 inputs.
    int history[200];
    MovingSum<8> ms;
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        history[i] = static_cast<int>((seed >> 16) & 0x7fff) - 16384;
        int got = ms.add(history[i]);
        int want = 0;
        for (int j = i; j >= 0 && j > i - 8; --j)
            want += history[j];
        if (got != want)
            return 7;
    }
    return 0;
}
