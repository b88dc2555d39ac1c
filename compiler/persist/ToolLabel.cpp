// Tool labels: which tool, of which version, produced or processed a module, with what result
// and when.

#include "compiler/persist/Factory.h"
#include "compiler/persist/ModuleFile.h"

#include <algorithm>
#include <clocale>
#include <ctime>
#include <memory>
#include <string>

namespace QOR::TUF {

const OFILE::OMeta ToolLabel::metaClass(ToolLabel::classId, ToolLabel::New, 1);

ToolLabel::ToolLabel(uint32_t toolId, uint32_t toolVersion, const char *moduleName,
                     uint32_t returnCode)
    : toolId_(toolId), toolVersion_(toolVersion), returnCode_(returnCode),
      moduleName_(moduleName != nullptr ? moduleName : "") {
    // The time is taken under the "C" locale, and the locale in force is restored after.
    const char *current = std::setlocale(LC_ALL, nullptr);
    std::string saved = current != nullptr ? current : "C";
    std::setlocale(LC_ALL, "C");
    createTime_ = static_cast<int32_t>(std::time(nullptr));
    std::setlocale(LC_ALL, saved.c_str());
}

ToolLabel::ToolLabel(OFILE::OIStream *stream) : OPersist(stream) {
    stream->readBytes(&toolId_, 4);
    stream->readBytes(&toolVersion_, 4);
    int32_t length = stream->readLong();
    if (length < 0)
        throw OFILE::OFileErr("Invalid file data format.");
    // Read in pieces: a damaged length must fail at the record's end, not allocate first.
    std::string bytes;
    for (int32_t done = 0; done < length;) {
        char piece[4096];
        int32_t n = std::min<int32_t>(length - done, int32_t(sizeof piece));
        stream->readBytes(piece, size_t(n));
        bytes.append(piece, size_t(n));
        done += n;
    }
    moduleName_.assign(bytes.c_str());
    stream->readBytes(&returnCode_, 4);
    createTime_ = stream->readLong();
}

OFILE::OPersist *ToolLabel::New(OFILE::OIStream *stream) { return construct<ToolLabel>(stream); }

void ToolLabel::oWrite(OFILE::OOStream *stream) const {
    OPersist::oWrite(stream);
    stream->writeBytes(&toolId_, 4);
    stream->writeBytes(&toolVersion_, 4);
    if (moduleName_.empty()) {
        stream->writeLong(0);
    } else {
        stream->writeLong(int32_t(moduleName_.size() + 1));
        stream->writeBytes(moduleName_.c_str(), moduleName_.size() + 1);
    }
    stream->writeBytes(&returnCode_, 4);
    stream->writeLong(createTime_);
}

ToolLabel *ToolLabel::clone() const {
    auto *copy = new ToolLabel();
    copy->toolId_ = toolId_;
    copy->toolVersion_ = toolVersion_;
    copy->returnCode_ = returnCode_;
    copy->moduleName_ = moduleName_;
    copy->createTime_ = createTime_;
    return copy;
}

} // namespace QOR::TUF
