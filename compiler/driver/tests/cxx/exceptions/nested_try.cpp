// Nested try blocks: an inner block that has no matching handler lets the exception reach the
// outer one; a handler can throw a new exception that an enclosing block takes, and a try block
// inside a handler works on its own.
static int log[16];
static int n;

static int run(int kind) {
    int result = 0;
    try {
        try {
            try {
                if (kind == 0)
                    throw 1;
                if (kind == 1)
                    throw 'c';
                if (kind == 2)
                    throw 2L;
                log[n++] = 9;
            } catch (int i) {
                log[n++] = 1;
                throw 10L * i;
            }
            log[n++] = 2;
        } catch (char c) {
            log[n++] = 3;
            try {
                throw c + 1;
            } catch (int i) {
                result = i;
            }
        }
    } catch (long l) {
        log[n++] = 4;
        result = static_cast<int>(l) + 1000;
    }
    return result;
}

int main() {
    if (run(0) != 1010)
        return 1;
    if (n != 2 || log[0] != 1 || log[1] != 4)
        return 2;
    n = 0;
    if (run(1) != 'd')
        return 3;
    if (n != 1 || log[0] != 3)
        return 4;
    n = 0;
    if (run(2) != 1002)
        return 5;
    if (n != 1 || log[0] != 4)
        return 6;
    n = 0;
    if (run(3) != 0)
        return 7;
    if (n != 2 || log[0] != 9 || log[1] != 2)
        return 8;
    return 0;
}
