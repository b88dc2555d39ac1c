// Virtual functions with two bases: calls through a pointer to the second base reach the derived
// class's overriders with this moved back, a function of each base overridden together, and
// a class that overrides only one side.

struct Reader {
    int pos;
    Reader() : pos(0) {}
    virtual int read() { return -1; }
    virtual int remaining() const { return 0; }
};

struct Writer {
    int written;
    Writer() : written(0) {}
    virtual void write(int v) { written += v; }
    virtual int total() const { return written; }
};

struct Buffer : Reader, Writer {
    int data[8];
    int count;
    Buffer() : count(0) {}
    int read() { return pos < count ? data[pos++] : -1; }
    int remaining() const { return count - pos; }
    void write(int v) {
        if (count < 8)
            data[count++] = v;
        written += 1;
    }
};

struct Counter : Writer {
    int calls;
    Counter() : calls(0) {}
    void write(int v) {
        ++calls;
        Writer::write(v * 2);
    }
};

int fill(Writer &w, int n) {
    for (int i = 1; i <= n; i++)
        w.write(i);
    return w.total();
}

int drain(Reader *r) {
    int sum = 0;
    for (int v = r->read(); v >= 0; v = r->read())
        sum = sum * 10 + v;
    return sum;
}

int main() {
    Buffer b;
    Writer *w = &b;
    Reader *r = &b;
    if (fill(*w, 4) != 4)
        return 1;
    if (r->remaining() != 4 || b.count != 4)
        return 2;
    if (drain(r) != 1234)
        return 3;
    if (r->remaining() != 0 || b.total() != 4)
        return 4;
    Counter c;
    if (fill(c, 3) != 12 || c.calls != 3)
        return 5;
    Writer *ws[2] = {&b, &c};
    for (int i = 0; i < 2; i++)
        ws[i]->write(5);
    if (b.count != 5 || b.data[4] != 5 || c.total() != 22)
        return 6;
    Buffer *back = static_cast<Buffer *>(w);
    if (back != &b || back->read() != 5)
        return 7;
    return 0;
}
