// A fixed-capacity string class template: appends that truncate at the capacity and report it,
// comparison and concatenation operators, find, and integer formatting, checked against
// character-by-character expectations.
template <int Cap> class FixedString {
public:
    FixedString() : len_(0) { buf_[0] = 0; }
    // Not explicit, so a literal converts implicitly; text beyond Cap is dropped with no report
    // from here.
    FixedString(const char *s) : len_(0) {
        buf_[0] = 0;
        append(s);
    }
    int size() const { return len_; }
    static int capacity() { return Cap; }
    const char *c_str() const { return buf_; }
    char operator[](int i) const { return buf_[i]; }

    // Appends as much of s as fits; false when something was cut.
    bool append(const char *s) {
        while (*s != 0) {
            // Tested only while characters remain, so text that exactly fills the buffer still
            // returns true.
            if (len_ == Cap) {
                buf_[len_] = 0;
                return false;
            }
            buf_[len_++] = *s++;
        }
        buf_[len_] = 0;
        return true;
    }
    bool append(char c) {
        // Goes through the string overload to share its capacity check; a zero character therefore
        // appends nothing and returns true.
        char one[2] = {c, 0};
        return append(one);
    }
    bool appendInt(int v) {
        char digits[12];
        int n = 0;
        // Negating as unsigned keeps the smallest int well defined: -2147483648 gives the
        // magnitude 2147483648.
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        // The body runs at least once, so 0 yields the digit "0". Digits come out lowest first and
        // are appended in reverse below.
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (v < 0 && !append('-'))
            return false;
        while (n > 0)
            if (!append(digits[--n]))
                return false;
        return true;
    }
    FixedString &operator+=(const char *s) {
        append(s);
        return *this;
    }
    FixedString operator+(const FixedString &o) const {
        // Appending to a copy leaves both operands unchanged, and also works when they are the
        // same object.
        FixedString r(*this);
        r.append(o.buf_);
        return r;
    }
    int find(const char *needle) const {
        // Running up to len_ inclusive lets an empty needle match at 0 even in an empty string.
        // The terminator stops the inner loop before it can leave the text.
        for (int i = 0; i <= len_; ++i) {
            int j = 0;
            while (needle[j] != 0 && buf_[i + j] == needle[j])
                ++j;
            if (needle[j] == 0)
                return i;
        }
        return -1;
    }
    bool operator==(const char *s) const {
        int i = 0;
        // If s is shorter, its terminator differs from the character here and ends the loop, so s
        // is not read past its end.
        while (i < len_ && buf_[i] == s[i])
            ++i;
        return i == len_ && s[i] == 0;
    }
    bool operator<(const FixedString &o) const {
        for (int i = 0;; ++i) {
            // Compared as unsigned, so bytes above 127 sort after ASCII. A prefix sorts first
            // because its terminator is the smaller byte: "ab" < "abc".
            if (buf_[i] != o.buf_[i])
                return static_cast<unsigned char>(buf_[i]) < static_cast<unsigned char>(o.buf_[i]);
            if (buf_[i] == 0)
                return false;
        }
    }

private:
    // The extra element holds the terminator when len_ equals Cap.
    char buf_[Cap + 1];
    int len_;
};

typedef FixedString<16> Name;

int main() {
    Name a("sensor"), b("-07");
    Name c = a + b;
    if (!(c == "sensor-07") || c.size() != 9)
        return 1;
    if (c.find("-0") != 6 || c.find("x") != -1 || c.find("") != 0)
        return 2;
    FixedString<8> small;
    if (!small.append("abcd") || small.append("efghij") || !(small == "abcdefgh"))
        return 3;
    if (small.append('z') || small.size() != FixedString<8>::capacity())
        return 4;
    Name num;
    num.appendInt(-2147483647 - 1);
    if (!(num == "-2147483648"))
        return 5;
    Name z;
    z.appendInt(0);
    z += ",";
    z.appendInt(905);
    if (!(z == "0,905") || z[1] != ',')
        return 6;
    if (!(Name("abc") < Name("abd")) || Name("abc") < Name("ab") || !(Name("ab") < Name("abc")))
        return 7;
    // Truncation in the middle of a number keeps the string terminated and reports it.
    FixedString<4> tiny("x=");
    // Two places are free: '1' and '2' fit, '3' is refused, and the remaining digits are not
    // tried.
    if (tiny.appendInt(12345) || !(tiny == "x=12"))
        return 8;
    return 0;
}
