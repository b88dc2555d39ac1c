// A class hierarchy of checksums behind one abstract interface: a bitwise CRC-32, a table-driven
// CRC-32 built from the same polynomial, a CRC-16/CCITT, an Adler-32 and a Fletcher-16. Each is
// fed in pieces through the base class and checked against the published check values of
// "123456789" and, for the two CRC-32s, against each other.
class Checksum {
public:
    virtual ~Checksum() {}
    virtual void reset() = 0;
    virtual void update(const unsigned char *p, int n) = 0;
    virtual unsigned value() const = 0;
    // Feeds text in chunks of the given size, so that state must carry between calls.
    unsigned ofText(const char *s, int chunk) {
        reset();
        int n = 0;
        while (s[n] != 0)
            ++n;
        for (int at = 0; at < n; at += chunk)
            update(reinterpret_cast<const unsigned char *>(s) + at,
                   n - at < chunk ? n - at : chunk);
        return value();
    }
};

class Crc32Bitwise : public Checksum {
public:
    Crc32Bitwise() : crc_(0xFFFFFFFFu) {}
    void reset() { crc_ = 0xFFFFFFFFu; }
    void update(const unsigned char *p, int n) {
        for (int i = 0; i < n; ++i) {
            crc_ ^= p[i];
            for (int b = 0; b < 8; ++b)
                crc_ = (crc_ >> 1) ^ (0xEDB88320u & (0u - (crc_ & 1u)));
        }
    }
    unsigned value() const { return ~crc_; }

protected:
    unsigned crc_;
};

// The same CRC through a table of 256 entries, built once from the bitwise form.
class Crc32Table : public Crc32Bitwise {
public:
    Crc32Table() {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int b = 0; b < 8; ++b)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            table_[i] = c;
        }
    }
    void update(const unsigned char *p, int n) {
        for (int i = 0; i < n; ++i)
            crc_ = table_[(crc_ ^ p[i]) & 0xFFu] ^ (crc_ >> 8);
    }

private:
    unsigned table_[256];
};

class Crc16Ccitt : public Checksum {
public:
    Crc16Ccitt() : crc_(0xFFFF) {}
    void reset() { crc_ = 0xFFFF; }
    void update(const unsigned char *p, int n) {
        for (int i = 0; i < n; ++i) {
            crc_ = static_cast<unsigned short>(crc_ ^ (p[i] << 8));
            for (int b = 0; b < 8; ++b)
                crc_ =
                    static_cast<unsigned short>(crc_ & 0x8000 ? (crc_ << 1) ^ 0x1021 : crc_ << 1);
        }
    }
    unsigned value() const { return crc_; }

private:
    unsigned short crc_;
};

class Adler32 : public Checksum {
public:
    Adler32() : a_(1), b_(0) {}
    void reset() { a_ = 1, b_ = 0; }
    void update(const unsigned char *p, int n) {
        for (int i = 0; i < n; ++i) {
            a_ = (a_ + p[i]) % 65521u;
            b_ = (b_ + a_) % 65521u;
        }
    }
    unsigned value() const { return (b_ << 16) | a_; }

private:
    unsigned a_, b_;
};

class Fletcher16 : public Checksum {
public:
    Fletcher16() : s1_(0), s2_(0) {}
    void reset() { s1_ = s2_ = 0; }
    void update(const unsigned char *p, int n) {
        for (int i = 0; i < n; ++i) {
            s1_ = (s1_ + p[i]) % 255u;
            s2_ = (s2_ + s1_) % 255u;
        }
    }
    unsigned value() const { return (s2_ << 8) | s1_; }

private:
    unsigned s1_, s2_;
};

int main() {
    Crc32Bitwise crcBits;
    Crc32Table crcTable;
    Crc16Ccitt crc16;
    Adler32 adler;
    Fletcher16 fletcher;
    Checksum *all[5] = {&crcBits, &crcTable, &crc16, &adler, &fletcher};
    const unsigned check[5] = {0xCBF43926u, 0xCBF43926u, 0x29B1u, 0x091E01DEu, 0x1EDEu};
    for (int i = 0; i < 5; ++i)
        for (int chunk = 1; chunk <= 9; chunk += 4)
            if (all[i]->ofText("123456789", chunk) != check[i])
                return 1 + i;

    // The two CRC-32 forms agree on a longer pseudo-random message.
    unsigned char msg[500];
    unsigned s = 31337;
    for (int i = 0; i < 500; ++i) {
        s = s * 1103515245u + 12345u;
        msg[i] = static_cast<unsigned char>(s >> 23);
    }
    crcBits.reset(), crcTable.reset();
    crcBits.update(msg, 500);
    crcTable.update(msg, 137), crcTable.update(msg + 137, 363);
    if (crcBits.value() != crcTable.value())
        return 6;
    // Changing one bit changes the CRC.
    msg[250] ^= 0x10;
    crcTable.reset();
    crcTable.update(msg, 500);
    if (crcTable.value() == crcBits.value())
        return 7;
    return 0;
}
