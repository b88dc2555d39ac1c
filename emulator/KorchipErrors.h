// Faults of the first-generation emulator.
//
// Every fault of an instruction is an `XBASE` (thrown by value) or a thrown constant message
// text (`const char *`: memory bounds, register stores, the weighted-sum check). Stored texts are
// always string literals, so a text taken from `what()` outlives the exception; the chip-debug
// object keeps such a pointer in its bad-instruction event.
#pragma once

class XBASE {
public:
    explicit XBASE(const char *text = nullptr) : text_(text) {}
    virtual ~XBASE() = default;
    virtual const char *what() const { return "error in emulator(XBASE)\n"; }

protected:
    const char *ownText(const char *otherwise) const { return text_ ? text_ : otherwise; }

private:
    const char *text_;
};

class XILLEGAL_ACTION : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override { return ownText("emulator: illegal action\n"); }
};

class XINTERNAL_ERROR : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override {
        return ownText("emulator: internal error (logicaly or programmely impossible situation)\n");
    }
};

class XILLEGAL_INSTRUCTION : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override {
        return ownText(
            "emulator error: illegal instruction( reserved/prohibited bit combination &etc. )\n");
    }
};

class X64BIT_ACCESS_ON_ODD_ADDRESS : public XILLEGAL_INSTRUCTION {
public:
    const char *what() const override {
        return "error in emulator(64 bit access on odd address)\n";
    }
};

class XINVALID_SOURCE_REGISTER : public XILLEGAL_INSTRUCTION {
public:
    const char *what() const override {
        return "error in emulator(invalid bit combination for source register)\n";
    }
};

class XINVALID_TARGET_REGISTER : public XILLEGAL_INSTRUCTION {
public:
    const char *what() const override {
        return "error in emulator(invalid bit combination for target register)\n";
    }
};

class XJUMP_ON_ODD_ADDRESS : public XILLEGAL_INSTRUCTION {
public:
    const char *what() const override { return "error in emulator(jump to odd address)\n"; }
};

class XFIFO_ILLEGAL_ACTION : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override { return ownText("emulator: illegal FIFO operation\n"); }
};

class XRAM_ILLEGAL_ACTION : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override { return ownText("emulator: illegal RAM operation\n"); }
};

class XDATA_ILLEGAL_ACTION : public XBASE {
public:
    using XBASE::XBASE;
    const char *what() const override { return ownText("emulator: illegal DATA operation\n"); }
};

class XINVALID_COUNT : public XILLEGAL_INSTRUCTION {
public:
    const char *what() const override { return " count mismatch in vector command\n"; }
};

class XINVALID_COUNT_RAM_DATA : public XINVALID_COUNT {
public:
    const char *what() const override { return " RAM count not equal DATA count \n"; }
};

class XINVALID_COUNT_RAM_RFIFO : public XINVALID_COUNT {
public:
    const char *what() const override { return " RAM count not equal AFIFO count \n"; }
};

class XINVALID_COUNT_DATA_RFIFO : public XINVALID_COUNT {
public:
    const char *what() const override { return " DATA count not equal AFIFO count \n"; }
};

// Thrown texts.
inline constexpr const char *kOutOfBoundsText =
    "reading instruction is out of bounds for this model";
inline constexpr const char *kRegisterStoreText = "bug in `TRegister::Store'";
inline constexpr const char *kTrickText = "trick detected: FTW operation and current weighted sum "
                                          "operation are bounded in different ways\n";
