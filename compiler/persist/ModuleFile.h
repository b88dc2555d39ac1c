// Tree persistence as the compiler application uses it: a module over a finished tree, its tool
// labels, and the module file the module is stored in.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QOR::IRI {
class TTT;
}

namespace OFILE {

// The exception of the module-file layer.
class OFileErr {
public:
    explicit OFileErr(const std::string &reason) : reason_(reason) {}
    // The reason text, owned by the exception.
    const char *why() const { return reason_.c_str(); }

private:
    std::string reason_;
};

// A persistent object; allocated with the persistence layer's own allocation.
class OPersist {
public:
    virtual ~OPersist() = default;
    static void *operator new(std::size_t size);
    static void operator delete(void *block);
};

class OFile {
public:
    virtual ~OFile() = default;
    // Binds the object (and, with deep, what it owns) to the file, and releases it again.
    void attach(OPersist *object, bool deep);
    void detach(OPersist *object, bool deep);
};

class OUFile : public OFile {
public:
    static constexpr int32_t createNew = 1;

    // Throws OFileErr when the file cannot be created.
    OUFile(const char *fileName, int32_t openMode, const char *workDirectory,
           const char *signature);
    // Write the attached objects and make the file permanent; both throw OFileErr on failure.
    void commit(bool flag1, bool flag2);
    // A null name saves under the file's own name.
    void save(const char *fileName);
};

} // namespace OFILE

namespace QOR::TUF {

// A label stamped with the current time; owned by the module it is added to.
class ToolLabel : public OFILE::OPersist {
public:
    ToolLabel(uint32_t toolId, uint32_t toolVersion, const char *text, uint32_t returnCode);
};

// A persistent module over a tree (type 0 ordinary, 1 library module), with its tables of
// external and public names filled from the tree.
class Module : public OFILE::OPersist {
public:
    Module(IRI::TTT *tree, int32_t type);
    // Releases the module and its labels, not the tree.
    ~Module() override;
    // Ownership of the label passes to the module.
    void addLabel(ToolLabel *label);
    void setName(const char *name);
};

} // namespace QOR::TUF
