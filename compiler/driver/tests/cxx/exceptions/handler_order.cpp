// Handlers are tried in order: the first that matches takes the exception, so a base-class
// handler placed before a derived one catches objects of both, and catch (...) catches the rest.
struct Error {
    int code;
    Error(int c) : code(c) {}
};
struct IoError : Error {
    IoError() : Error(10) {}
};
struct DiskError : IoError {
    int sector;
    DiskError(int s) : sector(s) {}
};

static void fail(int kind) {
    switch (kind) {
    case 0:
        throw Error(1);
    case 1:
        throw IoError();
    case 2:
        throw DiskError(77);
    default:
        throw kind;
    }
}

static int specificFirst(int kind) {
    try {
        fail(kind);
    } catch (DiskError &e) {
        return 300 + e.sector;
    } catch (IoError &e) {
        return 200 + e.code;
    } catch (Error &e) {
        return 100 + e.code;
    } catch (...) {
        return 1;
    }
    return 0;
}

static int baseFirst(int kind) {
    try {
        fail(kind);
    } catch (Error &e) {
        return 100 + e.code;
    } catch (DiskError &e) {
        return 300 + e.sector;
    } catch (...) {
        return 2;
    }
    return 0;
}

int main() {
    const int specific[4] = {101, 210, 377, 1};
    const int base[4] = {101, 110, 110, 2};
    for (int k = 0; k < 4; ++k) {
        if (specificFirst(k) != specific[k])
            return 1 + k;
        if (baseFirst(k) != base[k])
            return 5 + k;
    }
    return 0;
}
