// A FIR filter class in fixed point: coefficients in Q15, a delay line kept as a circular
// array of samples, a virtual sink the filtered samples go to, and the filter run over an
// impulse, a step and a ramp, each output checked against the convolution computed directly.

const int Taps = 5;

struct Sink {
    virtual ~Sink() {}
    virtual void put(int sample) = 0;
};

struct Recorder : Sink {
    int samples[16];
    int count;
    Recorder() : count(0) {}
    void put(int sample) {
        if (count < 16)
            samples[count++] = sample;
    }
};

struct Summer : Sink {
    long total;
    Summer() : total(0) {}
    void put(int sample) { total += sample; }
};

class Fir {
public:
    Fir(const short *coefficients, Sink &out) : sink(out), head(0) {
        for (int i = 0; i < Taps; i++) {
            taps[i] = coefficients[i];
            delay[i] = 0;
        }
    }
    // One input sample: the newest sample goes where the oldest was.
    void push(short x) {
        delay[head] = x;
        long acc = 0;
        int k = head;
        for (int i = 0; i < Taps; i++) {
            acc += (long)taps[i] * delay[k];
            k = k == 0 ? Taps - 1 : k - 1;
        }
        head = head == Taps - 1 ? 0 : head + 1;
        sink.put((int)((acc + (1 << 14)) >> 15));
    }
    void run(const short *input, int n) {
        for (int i = 0; i < n; i++)
            push(input[i]);
    }
    void reset() {
        for (int i = 0; i < Taps; i++)
            delay[i] = 0;
        head = 0;
    }

private:
    short taps[Taps];
    short delay[Taps];
    Sink &sink;
    int head;
};

const short coefficients[Taps] = {4096, 8192, 16384, 8192, -4096};

// The rounded convolution of the input with the coefficients at sample n.
int expected(const short *input, int n) {
    long acc = 0;
    for (int i = 0; i < Taps; i++)
        if (n - i >= 0)
            acc += (long)coefficients[i] * input[n - i];
    return (int)((acc + (1 << 14)) >> 15);
}

int check(const short *input, int n, int failure) {
    Recorder rec;
    Fir fir(coefficients, rec);
    fir.run(input, n);
    if (rec.count != n)
        return failure;
    for (int i = 0; i < n; i++)
        if (rec.samples[i] != expected(input, i))
            return failure + 1 + i;
    return 0;
}

int main() {
    short impulse[8] = {1000, 0, 0, 0, 0, 0, 0, 0};
    short step[8] = {-3000, -3000, -3000, -3000, -3000, -3000, -3000, -3000};
    short ramp[10];
    for (int i = 0; i < 10; i++)
        ramp[i] = (short)(i * 3277 - 16000);
    int r = check(impulse, 8, 10);
    if (r == 0)
        r = check(step, 8, 30);
    if (r == 0)
        r = check(ramp, 10, 50);
    if (r != 0)
        return r;
    Summer sum;
    Fir fir(coefficients, sum);
    fir.run(step, 8);
    fir.reset();
    fir.run(impulse, 8);
    long want = 0;
    for (int i = 0; i < 8; i++)
        want += expected(step, i) + expected(impulse, i);
    if (sum.total != want)
        return 90;
    return 0;
}
