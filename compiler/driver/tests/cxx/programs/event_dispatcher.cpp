// An event dispatcher: handlers registered per event kind as plain function pointers, as
// functor objects behind a small virtual callback interface (built from a template over any
// callable), lambdas converted to function pointers, unsubscribed by handle, and dispatched in
// registration order.
enum EventKind { Tick, Button, Overflow, KindCount };

struct Event {
    EventKind kind;
    int value;
};

class Callback {
public:
    virtual ~Callback() {}
    virtual void call(const Event &e) = 0;
};

template <typename F> class CallableCallback : public Callback {
public:
    explicit CallableCallback(F f) : f_(f) {}
    void call(const Event &e) { f_(e); }

private:
    F f_;
};

// Wraps a function pointer too, so the dispatcher holds one kind of entry.
class FunctionCallback : public Callback {
public:
    explicit FunctionCallback(void (*f)(const Event &)) : f_(f) {}
    void call(const Event &e) { f_(e); }

private:
    void (*f_)(const Event &);
};

class Dispatcher {
public:
    Dispatcher() : count_(0) {}
    int subscribe(EventKind k, Callback *cb) {
        Slot &s = slots_[count_];
        s.kind = k, s.cb = cb, s.active = true;
        return count_++;
    }
    void unsubscribe(int handle) { slots_[handle].active = false; }
    int dispatch(const Event &e) {
        int called = 0;
        for (int i = 0; i < count_; ++i)
            if (slots_[i].active && slots_[i].kind == e.kind) {
                slots_[i].cb->call(e);
                ++called;
            }
        return called;
    }

private:
    struct Slot {
        EventKind kind;
        Callback *cb;
        bool active;
    };
    Slot slots_[16];
    int count_;
};

static int ticks, log[16], logged;
static void onTick(const Event &e) { ticks += e.value; }
static void record(const Event &e) { log[logged++] = e.kind * 100 + e.value; }

// A functor with its own state.
struct Threshold {
    int limit, *hits;
    void operator()(const Event &e) const {
        if (e.value > limit)
            ++*hits;
    }
};

struct Counter {
    int *n;
    void operator()(const Event &e) const { *n += e.value; }
};

template <typename F> CallableCallback<F> makeCallback(F f) { return CallableCallback<F>(f); }

int main() {
    Dispatcher d;
    FunctionCallback tick(onTick), rec(record);
    int hits = 0, presses = 0;
    Threshold t = {50, &hits};
    CallableCallback<Threshold> thr(t);
    int *pp = &presses;
    CallableCallback<void (*)(const Event &)> rec2(record);

    d.subscribe(Tick, &tick);
    int recHandle = d.subscribe(Tick, &rec);
    d.subscribe(Button, &thr);
    d.subscribe(Overflow, &rec2);

    Event e1 = {Tick, 5}, e2 = {Button, 70}, e3 = {Button, 20}, e4 = {Overflow, 3};
    if (d.dispatch(e1) != 2 || d.dispatch(e2) != 1 || d.dispatch(e3) != 1)
        return 1;
    if (ticks != 5 || hits != 1 || logged != 1 || log[0] != 5)
        return 2;
    d.unsubscribe(recHandle);
    d.dispatch(e1);
    if (ticks != 10 || logged != 1)
        return 3;
    if (d.dispatch(e4) != 1 || log[1] != 203)
        return 4;

    // A functor built through the deducing helper.
    Counter c = {pp};
    CallableCallback<Counter> cc = makeCallback(c);
    d.subscribe(Button, &cc);
    for (int i = 0; i < 10; ++i) {
        Event b = {Button, i * 10};
        d.dispatch(b);
    }
    if (presses != 450 || hits != 1 + 4)
        return 5;
    // A captureless lambda converted to a function pointer.
    void (*fp)(const Event &) = [](const Event &e) { ticks -= e.value; };
    FunctionCallback lam(fp);
    d.subscribe(Tick, &lam);
    d.dispatch(e1);
    return ticks == 10 ? 0 : 6;
}
