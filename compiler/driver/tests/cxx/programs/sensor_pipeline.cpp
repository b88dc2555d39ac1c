// A sensor-filter pipeline mixing templates and virtual calls: stages derive from an abstract
// Stage<T>, a template Chain<T, N> owns up to N of them and runs each sample through in order, a
// median filter and an exponential smoother are class templates on their window and weight,
// and a threshold stage counts events; the output is checked against the same steps done inline.
template <typename T> class Stage {
public:
    virtual ~Stage() {}
    virtual T process(T x) = 0;
    virtual void reset() {}
};

template <typename T, int N> class Chain : public Stage<T> {
public:
    Chain() : n_(0) {}
    Chain &then(Stage<T> &s) {
        stages_[n_++] = &s;
        return *this;
    }
    T process(T x) {
        for (int i = 0; i < n_; ++i)
            x = stages_[i]->process(x);
        return x;
    }
    void reset() {
        for (int i = 0; i < n_; ++i)
            stages_[i]->reset();
    }

private:
    Stage<T> *stages_[N];
    int n_;
};

// The median of the last W samples (W odd), by sorting a copy of the window.
template <typename T, int W> class Median : public Stage<T> {
public:
    Median() { reset(); }
    void reset() {
        for (int i = 0; i < W; ++i)
            win_[i] = T();
        at_ = 0;
    }
    T process(T x) {
        win_[at_] = x;
        at_ = (at_ + 1) % W;
        T s[W];
        for (int i = 0; i < W; ++i)
            s[i] = win_[i];
        for (int i = 1; i < W; ++i)
            for (int j = i; j > 0 && s[j] < s[j - 1]; --j) {
                T t = s[j];
                s[j] = s[j - 1], s[j - 1] = t;
            }
        return s[W / 2];
    }

private:
    T win_[W];
    int at_;
};

// y += (x - y) / 2^Shift
template <int Shift> class Smooth : public Stage<int> {
public:
    Smooth() : y_(0) {}
    void reset() { y_ = 0; }
    int process(int x) {
        y_ += (x - y_) >> Shift;
        return y_;
    }

private:
    int y_;
};

class Offset : public Stage<int> {
public:
    explicit Offset(int k) : k_(k) {}
    int process(int x) { return x - k_; }

private:
    int k_;
};

class Threshold : public Stage<int> {
public:
    Threshold(int level) : level_(level), above_(false), events(0) {}
    void reset() { above_ = false, events = 0; }
    int process(int x) {
        bool now = x > level_;
        if (now && !above_)
            ++events;
        above_ = now;
        return x;
    }

private:
    int level_;
    bool above_;

public:
    int events;
};

static int med3(int a, int b, int c) {
    return a > b ? (b > c ? b : a > c ? c : a) : (a > c ? a : b > c ? c : b);
}

int main() {
    Offset offset(100);
    Median<int, 3> median;
    Smooth<2> smooth;
    Threshold thr(400);
    Chain<int, 4> chain;
    chain.then(offset).then(median).then(smooth).then(thr);
    Stage<int> &pipeline = chain;

    // A slow ramp up and down with spikes every 17 samples, which the median removes.
    int raw[240], x1 = 0, x2 = 0, y = 0, events = 0;
    bool above = false;
    for (int n = 0; n < 240; ++n) {
        int base = n < 120 ? n * 8 : (240 - n) * 8;
        raw[n] = base + 100 + (n % 17 == 5 ? 5000 : 0);
        int out = pipeline.process(raw[n]);
        // The same steps inline.
        int v = raw[n] - 100;
        int m = med3(v, x1, x2);
        x2 = x1, x1 = v;
        y += (m - y) >> 2;
        bool now = y > 400;
        if (now && !above)
            ++events;
        above = now;
        if (out != y)
            return 1;
    }
    if (thr.events != events || events != 1)
        return 2;
    pipeline.reset();
    if (thr.events != 0 || pipeline.process(100) != 0)
        return 3;
    // The median template over another type, used on its own.
    Median<short, 5> m5;
    const short in[7] = {9, -3, 7, 7, 100, -50, 8};
    short last = 0;
    for (int i = 0; i < 7; ++i)
        last = m5.process(in[i]);
    return last == 7 ? 0 : 4;
}
