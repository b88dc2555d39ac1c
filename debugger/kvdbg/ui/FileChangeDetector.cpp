// The file-change watcher over inotify.
#include "debugger/kvdbg/ui/FileChangeDetector.h"

#include "debugger/kvdbg/ui/DebuggerHost.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvdbg {
namespace {

// What rewrites a file: a write closed, a new file renamed into its place, its times set. Single
// writes are not watched, so that a file written in pieces is reported once, when it is closed.
constexpr uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;

bool modificationTime(const std::string &path, int64_t &time) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    time = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

} // namespace

ObservationSpot::ObservationSpot(int inotifyFd, const std::string &directory)
    : inotifyFd_(inotifyFd), directory_(directory + "/") {
    watch_ = inotify_add_watch(inotifyFd, directory.empty() ? "/" : directory.c_str(), kWatchMask);
    if (watch_ < 0)
        throw std::runtime_error(std::strerror(errno));
}

ObservationSpot::~ObservationSpot() { inotify_rm_watch(inotifyFd_, watch_); }

bool ObservationSpot::AddFile(const std::string &name) {
    int64_t time = 0;
    if (!modificationTime(directory_ + name, time))
        return false;
    files_.push_back(FileInfo{name, time});
    return true;
}

std::string ObservationSpot::FindChangedFile() {
    for (FileInfo &file : files_) {
        const std::string path = directory_ + file.name;
        int64_t time = 0;
        if (modificationTime(path, time) && time != file.modified) {
            file.modified = time;
            return path;
        }
    }
    return std::string();
}

FileChangeDetector::FileChangeDetector(DebuggerHost &host, int message)
    : host_(host), message_(message) {
    inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (pipe(wakeFds_) != 0)
        wakeFds_[0] = wakeFds_[1] = -1;
    thread_ = std::thread([this] { body(); });
}

FileChangeDetector::~FileChangeDetector() {
    quit_ = true;
    if (wakeFds_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeFds_[1], &byte, 1);
    }
    thread_.join();
    StopWatchingAll();
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    for (int fd : wakeFds_)
        if (fd >= 0)
            ::close(fd);
}

bool FileChangeDetector::WatchFile(const std::string &path) {
    if (inotifyFd_ < 0 || path.empty())
        return false;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        return false;
    const std::string text = full.string();
    const size_t cut = text.rfind('/');
    if (cut == std::string::npos || cut + 1 == text.size())
        return false;
    const std::string directory = text.substr(0, cut);
    const std::string name = text.substr(cut + 1);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &spot : spots_)
        if (spot->directory() == directory + "/")
            return spot->AddFile(name);
    std::unique_ptr<ObservationSpot> spot;
    try {
        spot = std::make_unique<ObservationSpot>(inotifyFd_, directory);
    } catch (const std::runtime_error &) {
        return false;
    }
    const bool added = spot->AddFile(name);
    spots_.push_back(std::move(spot));
    return added;
}

bool FileChangeDetector::StopWatchingAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    spots_.clear();
    return true;
}

size_t FileChangeDetector::spotCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return spots_.size();
}

void FileChangeDetector::body() {
    if (inotifyFd_ < 0 || wakeFds_[0] < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    while (!quit_) {
        pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (quit_ || fds[1].revents)
            return;
        const ssize_t length = ::read(inotifyFd_, buffer, sizeof buffer);
        if (length <= 0)
            continue;
        std::vector<int> watches;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            watches.push_back(event->wd);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto &spot : spots_) {
            bool touched = false;
            for (int watch : watches)
                touched = touched || watch == spot->watch();
            if (!touched)
                continue;
            for (std::string path = spot->FindChangedFile(); !path.empty();
                 path = spot->FindChangedFile()) {
                auto text = std::make_unique<char[]>(path.size() + 1);
                std::memcpy(text.get(), path.c_str(), path.size() + 1);
                host_.post(message_, 0, std::move(text));
            }
        }
    }
}

} // namespace kvdbg
