// A protocol parser as a state machine whose states are classes with a virtual feed(): frames of
// the form 0x7E, length, payload, checksum are taken apart byte by byte, with bad checksums and
// over-long frames counted as errors and resynchronisation on the next start byte.
class Parser;

class State {
public:
    virtual ~State() {}
    virtual State *feed(Parser &p, unsigned char byte) = 0;
    virtual char name() const = 0;
};

class Parser {
public:
    Parser();
    void feed(unsigned char byte) { state_ = state_->feed(*this, byte); }
    char stateName() const { return state_->name(); }

    // What the states read and write.
    int length, received;
    unsigned char sum;
    unsigned char payload[16];
    int frames, errors, lastLength;
    unsigned char last[16];

    State *idle, *len, *body, *check;

private:
    State *state_;
};

class Idle : public State {
public:
    State *feed(Parser &p, unsigned char byte) { return byte == 0x7E ? p.len : this; }
    char name() const { return 'I'; }
};

class Length : public State {
public:
    State *feed(Parser &p, unsigned char byte) {
        if (byte == 0 || byte > 16) {
            ++p.errors;
            return p.idle;
        }
        p.length = byte, p.received = 0, p.sum = byte;
        return p.body;
    }
    char name() const { return 'L'; }
};

class Body : public State {
public:
    State *feed(Parser &p, unsigned char byte) {
        p.payload[p.received++] = byte;
        p.sum = static_cast<unsigned char>(p.sum + byte);
        return p.received == p.length ? p.check : this;
    }
    char name() const { return 'B'; }
};

class Check : public State {
public:
    State *feed(Parser &p, unsigned char byte) {
        if (static_cast<unsigned char>(~p.sum) != byte) {
            ++p.errors;
            return p.idle;
        }
        ++p.frames;
        p.lastLength = p.length;
        for (int i = 0; i < p.length; ++i)
            p.last[i] = p.payload[i];
        return p.idle;
    }
    char name() const { return 'C'; }
};

static Idle idleState;
static Length lengthState;
static Body bodyState;
static Check checkState;

Parser::Parser()
    : length(0), received(0), sum(0), frames(0), errors(0), lastLength(0), idle(&idleState),
      len(&lengthState), body(&bodyState), check(&checkState), state_(idle) {}

// Writes a well-formed frame into out, returning its size.
static int encode(const unsigned char *data, int n, unsigned char *out) {
    unsigned char sum = static_cast<unsigned char>(n);
    out[0] = 0x7E, out[1] = static_cast<unsigned char>(n);
    for (int i = 0; i < n; ++i) {
        out[2 + i] = data[i];
        sum = static_cast<unsigned char>(sum + data[i]);
    }
    out[2 + n] = static_cast<unsigned char>(~sum);
    return n + 3;
}

int main() {
    Parser p;
    unsigned char stream[200];
    int at = 0;
    const unsigned char a[3] = {1, 2, 3}, b[5] = {0x7E, 0x10, 0xFF, 0, 9};
    stream[at++] = 0x55; // noise before the first frame
    at += encode(a, 3, stream + at);
    at += encode(b, 5, stream + at);
    int bad = at;
    at += encode(a, 3, stream + at);
    stream[bad + 3] ^= 1; // corrupt the third frame's payload
    stream[at++] = 0x7E;  // a frame claiming 40 bytes
    stream[at++] = 40;
    at += encode(b, 2, stream + at);

    char trace[8];
    int t = 0;
    for (int i = 0; i < at; ++i) {
        p.feed(stream[i]);
        if (i < 6)
            trace[t++] = p.stateName();
    }
    trace[t] = 0;
    const char *want = "ILBBBC";
    for (int i = 0; i < 6; ++i)
        if (trace[i] != want[i])
            return 1;
    if (p.frames != 3 || p.errors != 2)
        return 2;
    if (p.lastLength != 2 || p.last[0] != 0x7E || p.last[1] != 0x10)
        return 3;
    if (p.stateName() != 'I')
        return 4;
    return 0;
}
