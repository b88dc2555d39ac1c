// A cooperative scheduler of tasks with a virtual run(): periodic tasks, a one-shot task that
// finishes itself, and a task that spawns work on another through the scheduler, picked each
// tick by priority then by registration order; the trace of runs is compared with the expected
// timeline and each task's run count with its period.
class Scheduler;

class Task {
public:
    Task(const char *name, int priority, int period)
        : name_(name), priority_(priority), period_(period), due_(0), runs_(0), done_(false) {}
    virtual ~Task() {}
    // Runs one slice at the given time; returns false when the task is finished.
    virtual bool run(Scheduler &s, int now) = 0;

    const char *name() const { return name_; }
    int priority() const { return priority_; }
    int runs() const { return runs_; }
    bool done() const { return done_; }

private:
    friend class Scheduler;
    const char *name_;
    int priority_, period_, due_, runs_;
    bool done_;
};

class Scheduler {
public:
    Scheduler() : count_(0), traced_(0) {}
    void add(Task *t, int firstDue) {
        t->due_ = firstDue;
        tasks_[count_++] = t;
    }
    void wake(Task *t, int at) { t->due_ = at; }
    // One tick: every due task runs, highest priority first.
    void tick(int now) {
        bool ran[8] = {false};
        for (;;) {
            Task *best = 0;
            int bi = -1;
            for (int i = 0; i < count_; ++i) {
                Task *t = tasks_[i];
                if (!ran[i] && !t->done_ && t->due_ <= now &&
                    (best == 0 || t->priority_ > best->priority_))
                    best = t, bi = i;
            }
            if (best == 0)
                return;
            ran[bi] = true;
            ++best->runs_;
            if (traced_ < 63)
                trace_[traced_++] = best->name_[0];
            if (!best->run(*this, now))
                best->done_ = true;
            else if (best->period_ > 0)
                best->due_ = now + best->period_;
            else if (best->due_ <= now)
                best->due_ = 1 << 30; // waits to be woken
        }
    }
    const char *trace() {
        trace_[traced_] = 0;
        return trace_;
    }

private:
    Task *tasks_[8];
    int count_, traced_;
    char trace_[64];
};

class Sampler : public Task {
public:
    Sampler() : Task("sample", 3, 2), sum(0) {}
    bool run(Scheduler &, int now) {
        sum += now;
        return true;
    }
    int sum;
};

class Filter : public Task {
public:
    Filter() : Task("filter", 2, 0), batches(0) {}
    bool run(Scheduler &, int) {
        ++batches;
        return true;
    }
    int batches;
};

class Producer : public Task {
public:
    Producer(Filter *f) : Task("producer", 1, 3), filter_(f) {}
    bool run(Scheduler &s, int now) {
        s.wake(filter_, now + 1);
        return true;
    }

private:
    Filter *filter_;
};

class Boot : public Task {
public:
    Boot() : Task("init", 5, 1), steps(0) {}
    bool run(Scheduler &, int) { return ++steps < 2; }
    int steps;
};

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    Scheduler s;
    Sampler sampler;
    Filter filter;
    Producer producer(&filter);
    Boot boot;
    s.add(&sampler, 0);
    s.add(&filter, 1 << 30);
    s.add(&producer, 0);
    s.add(&boot, 0);
    for (int now = 0; now < 8; ++now)
        s.tick(now);
    // t0: init sample producer; t1: init filter; t2: sample; t3: producer;
    // t4: sample filter; t5: -; t6: sample producer; t7: filter.
    if (!same(s.trace(), "ispifspsfspf"))
        return 1;
    if (!boot.done() || boot.steps != 2 || boot.runs() != 2)
        return 2;
    if (sampler.runs() != 4 || sampler.sum != 0 + 2 + 4 + 6)
        return 3;
    if (producer.runs() != 3 || filter.batches != 3)
        return 4;
    Task *base = &filter;
    return base->done() || base->priority() != 2 ? 5 : 0;
}
