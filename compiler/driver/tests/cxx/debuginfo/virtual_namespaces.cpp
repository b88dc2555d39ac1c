// Virtual functions through an abstract base and a virtual base, in nested and reopened
// namespaces, with a member function defined outside its class.
namespace dsp {
namespace stage {
struct Stage {
    virtual ~Stage() {}
    virtual int apply(int x) const = 0;
    virtual int gain() const { return 1; }
};
} // namespace stage

struct Shared {
    int bias;
    Shared() : bias(2) {}
};

struct Scale : virtual Shared, stage::Stage {
    int factor;
    explicit Scale(int f) : factor(f) {}
    int apply(int x) const;
    int gain() const { return factor; }
};
} // namespace dsp

namespace dsp {
int Scale::apply(int x) const { return x * factor + bias; }

struct Offset : virtual Shared, stage::Stage {
    int apply(int x) const { return x - bias; }
};
} // namespace dsp

static int run(const dsp::stage::Stage &s, int x) { return s.apply(x) * s.gain(); }

int main() {
    dsp::Scale scale(3);
    dsp::Offset offset;
    const dsp::stage::Stage *stages[] = {&scale, &offset};
    int v = 5;
    for (int i = 0; i < 2; ++i)
        v = stages[i]->apply(v);
    if (v != 15)
        return 1;
    if (run(scale, 2) != 24 || run(offset, 7) != 5)
        return 2;
    return 0;
}
