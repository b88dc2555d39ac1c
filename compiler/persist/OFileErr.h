// The exceptions of the object-file library and the texts they carry.
//
// Every failure of OFILE is thrown by value as OFileErr or a class derived from it, and `why()`
// is the whole message. OFileIOErr either appends the system's description of the last error to
// its message or prefixes the file name; OFileThresholdErr says that the object cache is full.
#pragma once

#include <string>

namespace OFILE {

namespace msg {
#define OFILE_MESSAGE(identifier, text) inline constexpr const char identifier[] = text;
#include "compiler/persist/Messages.def"
#undef OFILE_MESSAGE
} // namespace msg

class OFileErr {
public:
    // The default form holds no text; `why()` then gives an empty one.
    OFileErr() = default;
    explicit OFileErr(const std::string &text) : text_(text) {}
    const char *why() const { return text_.c_str(); }

private:
    std::string text_;
};

class OFileIOErr : public OFileErr {
public:
    // The message followed directly by "(description)" of errno, when there is one.
    explicit OFileIOErr(const std::string &message) : OFileErr(addSystemMessage(message)) {}
    // "file: message".
    OFileIOErr(const std::string &fileName, const std::string &message)
        : OFileErr(fileName + ": " + message) {}

    static std::string addSystemMessage(const std::string &text);
};

class OFileThresholdErr : public OFileIOErr {
public:
    explicit OFileThresholdErr(const std::string &message) : OFileIOErr(message) {}
};

} // namespace OFILE
