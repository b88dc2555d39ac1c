// The XML subset reader: a cursor over the document that never reads past its end, and a
// recursive descent over elements whose depth is bounded.

#include "XmlReader.h"

#include <cstdlib>

namespace tablegen {

namespace {

constexpr int kMaxDepth = 64;

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool startsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    void skip(size_t n) {
        if (n > text_.size() - pos_)
            fail("unexpected end of document");
        pos_ += n;
    }
    void expect(std::string_view s) {
        if (!startsWith(s))
            fail("expected '" + std::string(s) + "'");
        pos_ += s.size();
    }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\n' || peek() == '\t' || peek() == '\r'))
            ++pos_;
    }
    // Skips past the next occurrence of `end`.
    void skipPast(std::string_view end) {
        size_t at = text_.find(end, pos_);
        if (at == std::string_view::npos)
            fail("unterminated construct");
        pos_ = at + end.size();
    }
    std::string name() {
        size_t start = pos_;
        while (!atEnd() && (isalnum(static_cast<unsigned char>(peek())) || peek() == '-' ||
                            peek() == '_' || peek() == ':' || peek() == '.'))
            ++pos_;
        if (start == pos_)
            fail("expected a name");
        return std::string(text_.substr(start, pos_ - start));
    }
    // Character data up to (not including) `stop`, entities decoded.
    std::string data(char stop) {
        std::string out;
        while (!atEnd() && peek() != stop) {
            if (peek() == '<')
                fail("'<' inside an attribute value");
            if (peek() != '&') {
                out += text_[pos_++];
                continue;
            }
            static const struct {
                std::string_view entity;
                char ch;
            } entities[] = {
                {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto &e : entities)
                if (startsWith(e.entity)) {
                    out += e.ch;
                    pos_ += e.entity.size();
                    known = true;
                    break;
                }
            if (!known)
                fail("unknown entity");
        }
        return out;
    }
    [[noreturn]] void fail(const std::string &what) const {
        throw XmlError("XML at byte " + std::to_string(pos_) + ": " + what);
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Skips the prolog's declarations, comments and white space before an element.
void skipMisc(Cursor &c) {
    for (;;) {
        c.skipSpace();
        if (c.startsWith("<?"))
            c.skipPast("?>");
        else if (c.startsWith("<!--"))
            c.skipPast("-->");
        else
            return;
    }
}

std::unique_ptr<XmlElement> element(Cursor &c, int depth) {
    if (depth > kMaxDepth)
        c.fail("elements nested too deeply");
    auto e = std::make_unique<XmlElement>();
    c.expect("<");
    e->name = c.name();
    for (;;) {
        c.skipSpace();
        if (c.startsWith("/>")) {
            c.skip(2);
            return e;
        }
        if (c.startsWith(">")) {
            c.skip(1);
            break;
        }
        std::string key = c.name();
        c.skipSpace();
        c.expect("=");
        c.skipSpace();
        char quote = c.peek();
        if (quote != '"' && quote != '\'')
            c.fail("expected a quoted attribute value");
        c.skip(1);
        std::string value = c.data(quote);
        c.expect(std::string_view(&quote, 1));
        if (!e->attributes.emplace(key, value).second)
            c.fail("attribute '" + key + "' given twice");
    }
    for (;;) {
        if (c.atEnd())
            c.fail("element <" + e->name + "> not closed");
        if (c.startsWith("<!--")) {
            c.skipPast("-->");
        } else if (c.startsWith("</")) {
            c.skip(2);
            if (c.name() != e->name)
                c.fail("closing tag does not match <" + e->name + ">");
            c.skipSpace();
            c.expect(">");
            return e;
        } else if (c.startsWith("<![") || c.startsWith("<?") || c.startsWith("<!")) {
            c.fail("unsupported markup");
        } else if (c.peek() == '<') {
            e->children.push_back(element(c, depth + 1));
        } else {
            e->text += c.data('<');
        }
    }
}

} // namespace

const std::string &XmlElement::attribute(const std::string &key) const {
    auto it = attributes.find(key);
    if (it == attributes.end())
        throw XmlError("<" + name + "> has no attribute '" + key + "'");
    return it->second;
}

int XmlElement::number(const std::string &key) const {
    const std::string &v = attribute(key);
    char *end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < -1000000 || n > 1000000)
        throw XmlError("<" + name + "> attribute '" + key + "' is not a number: " + v);
    return static_cast<int>(n);
}

const XmlElement *XmlElement::child(std::string_view childName) const {
    for (const auto &c : children)
        if (c->name == childName)
            return c.get();
    return nullptr;
}

const XmlElement &XmlElement::only(std::string_view childName) const {
    const XmlElement *c = child(childName);
    if (!c)
        throw XmlError("<" + name + "> has no <" + std::string(childName) + ">");
    return *c;
}

std::vector<const XmlElement *> XmlElement::all(std::string_view childName) const {
    std::vector<const XmlElement *> out;
    for (const auto &c : children)
        if (c->name == childName)
            out.push_back(c.get());
    return out;
}

std::unique_ptr<XmlElement> parseXml(std::string_view document) {
    Cursor c(document);
    skipMisc(c);
    auto root = element(c, 0);
    skipMisc(c);
    if (!c.atEnd())
        c.fail("text after the document element");
    return root;
}

} // namespace tablegen
