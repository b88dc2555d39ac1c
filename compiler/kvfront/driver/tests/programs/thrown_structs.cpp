/* Temporaries of a struct without constructors made by naming the struct as a function: one
   thrown and caught by reference and by value, one initialising an object, and a thrown struct
   object caught by a reference to it. */
struct Fault {
    int code;
};

void raise(int kind) {
    if (kind == 0)
        throw Fault();
    Fault f;
    f.code = kind;
    throw f;
}

int caught(int kind) {
    try {
        raise(kind);
    } catch (Fault &fault) {
        return kind == 0 ? 10 : fault.code;
    }
    return -1;
}

int byValue(int kind) {
    int result = -1;
    try {
        if (kind == 0)
            throw Fault();
        result = 2;
    } catch (Fault) {
        result = 1;
    }
    return result;
}

int main() {
    Fault fresh = Fault();
    fresh.code = 4;
    int result = caught(0) + caught(3) + byValue(0) + fresh.code;
    return result == 10 + 3 + 1 + 4 ? 0 : 1;
}
