// kvlib's output sink, its line writer and the reader of response files.
//
// All of kvlib's output goes through LOCAL_OUT: to the console (the default), to a file, or
// nowhere. With paging on, the console pauses after every 20 texts until a key is read.
#pragma once

#include "tools/objfile/kvlib/Messages.h"

#include <fstream>
#include <iostream>
#include <string>

// Writes texts to one file.
class W_FILER {
public:
    void Init(const std::string &name) { Name = name; }
    // Creates or truncates the file; 1 when it opened.
    int Open();
    // Writes the text as it is (no line end is added); 0 when the file is not open or the write
    // failed (the file is then closed).
    int PutLine(const std::string &text);
    int PutChar(char c);
    void Close();

private:
    std::string Name;
    std::ofstream File;
    bool IsOpen = false;
};

class LOCAL_OUT {
public:
    explicit LOCAL_OUT(std::ostream &out = std::cout, std::istream &in = std::cin)
        : Out(out), In(in) {}
    ~LOCAL_OUT() { File.Close(); }

    LOCAL_OUT &operator<<(const char *text);
    LOCAL_OUT &operator<<(const std::string &text) { return *this << text.c_str(); }
    LOCAL_OUT &operator<<(char c);
    LOCAL_OUT &operator<<(int value);
    LOCAL_OUT &operator<<(const OUT_MESSAGE &message);

    void On() { Silent = false; }
    void Off() { Silent = true; }
    void MoreOn() {
        Paging = true;
        Count = 0;
    }
    void MoreOff() { Paging = false; }
    // 2 writes into a file (the name given, or "local.dat"), 1 to the console, else nowhere.
    void SetMode(int mode, const char *fileName = nullptr);

private:
    int Mode = 1;
    bool Silent = false;
    bool Paging = false;
    int Count = 0;
    W_FILER File;
    std::ostream &Out;
    std::istream &In;
};

// Reads the words of one response file: runs of bytes above 32 (taken as signed, so every byte
// from 0x80 on separates words too), at most 260 bytes each.
class R_FILER {
public:
    // Opens the file; 1 when it opened.
    int Init(const std::string &name);
    // The next word; 0 (and an empty word) at the end of the file or without a file.
    int GetWord(std::string &word);
    int GetChar(char &c);
    void Close();

    static constexpr size_t MaxWord = 260;

private:
    std::string Name;
    std::ifstream File;
    bool IsOpen = false;
};
