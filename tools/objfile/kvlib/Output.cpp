// kvlib's output sink, its line writer and the reader of response files.
#include "tools/objfile/kvlib/Output.h"

int W_FILER::Open() {
    Close();
    File.open(Name, std::ios::out | std::ios::trunc);
    IsOpen = File.is_open();
    return IsOpen;
}

int W_FILER::PutLine(const std::string &text) {
    if (!IsOpen)
        return 0;
    if (text.empty())
        return 1;
    File.write(text.data(), std::streamsize(text.size()));
    if (!File) {
        Close();
        return 0;
    }
    return 1;
}

int W_FILER::PutChar(char c) {
    if (!IsOpen)
        return 0;
    File.put(c);
    if (!File) {
        Close();
        return 0;
    }
    return 1;
}

void W_FILER::Close() {
    if (IsOpen)
        File.close();
    IsOpen = false;
}

LOCAL_OUT &LOCAL_OUT::operator<<(const char *text) {
    if (Silent)
        return *this;
    if (Mode == 2) {
        File.PutLine(text);
    } else if (Mode == 1) {
        Out << text << std::flush;
        if (++Count > 19 && Paging) {
            Count = 0;
            Out << "\n - More -" << std::flush;
            In.get();
            Out << '\r';
        }
    }
    return *this;
}

LOCAL_OUT &LOCAL_OUT::operator<<(char c) {
    if (Silent)
        return *this;
    if (Mode == 2)
        File.PutChar(c);
    else if (Mode == 1)
        Out << c << std::flush;
    return *this;
}

LOCAL_OUT &LOCAL_OUT::operator<<(int value) {
    if (Silent)
        return *this;
    if (Mode == 2)
        File.PutLine(std::to_string(value));
    else if (Mode == 1)
        Out << value << std::flush;
    return *this;
}

LOCAL_OUT &LOCAL_OUT::operator<<(const OUT_MESSAGE &message) {
    if (Silent)
        return *this;
    if (Mode == 2)
        File.PutLine(message.GetInfo() + message.GetText());
    else if (Mode == 1)
        Out << message;
    return *this;
}

void LOCAL_OUT::SetMode(int mode, const char *fileName) {
    if (mode == 2) {
        File.Close();
        File.Init(fileName ? fileName : "local.dat");
        File.Open();
    }
    Mode = mode == 1 || mode == 2 ? mode : 0;
}

int R_FILER::Init(const std::string &name) {
    Close();
    Name = name;
    File.open(Name, std::ios::in | std::ios::binary);
    IsOpen = File.is_open();
    return IsOpen;
}

int R_FILER::GetChar(char &c) {
    if (!IsOpen || !File.get(c))
        return 0;
    return 1;
}

namespace {
bool IsSeparator(char c) { return static_cast<signed char>(c) <= 32; }
} // namespace

int R_FILER::GetWord(std::string &word) {
    word.clear();
    if (!IsOpen)
        return 0;
    char c;
    do {
        if (!GetChar(c)) {
            Close();
            return 0;
        }
    } while (IsSeparator(c));
    word += c;
    while (word.size() < MaxWord) {
        if (File.peek() == std::char_traits<char>::eof()) {
            Close();
            return 1;
        }
        GetChar(c);
        if (IsSeparator(c))
            return 1;
        word += c;
    }
    return 1;
}

void R_FILER::Close() {
    if (IsOpen)
        File.close();
    IsOpen = false;
}
