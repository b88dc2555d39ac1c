// File-name helpers of kvcc.
#include "tools/driver/Paths.h"

#include <filesystem>

namespace kvcc {

namespace fs = std::filesystem;

std::string QuotePathSpaces(const std::string &text) {
    size_t firstSpace = text.find(' ');
    if (firstSpace == std::string::npos)
        return text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text;
    size_t firstQuote = text.find('"');
    size_t lastQuote = text.rfind('"');
    if (firstQuote != std::string::npos && firstQuote < firstSpace && text.rfind(' ') < lastQuote)
        return text;
    return "\"" + text + "\"";
}

namespace {

size_t lastComponentStart(const std::string &name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The position of the extension's "." or npos.
size_t extensionDot(const std::string &name) {
    size_t start = lastComponentStart(name);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= start)
        return std::string::npos;
    return dot;
}

} // namespace

std::string baseName(const std::string &name) {
    size_t start = lastComponentStart(name);
    size_t dot = extensionDot(name);
    return name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string extensionOf(const std::string &name) {
    size_t dot = extensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string fileIdentity(const std::string &name) {
    std::error_code ec;
    fs::path path(name);
    fs::path resolved = fs::canonical(path, ec);
    if (!ec)
        return resolved.string();
    fs::path dir =
        fs::canonical(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    if (!ec)
        return (dir / path.filename()).string();
    return fs::absolute(path, ec).lexically_normal().string();
}

} // namespace kvcc
