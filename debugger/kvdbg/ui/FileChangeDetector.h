// The file-change watcher: tells the main frame when a watched file (the loaded program's
// executable) is rewritten on disk while the debugger holds it.
//
// One spot per watched directory carries an inotify watch and the watched files of that
// directory with their last modification times. A thread of its own waits for the directories'
// change events, compares the files' modification times and posts the full path of each
// changed file (message 1027, the path in a buffer the receiver owns). Paths are taken as the
// file system spells them: made absolute, never folded in case.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvdbg {

class DebuggerHost;

class ObservationSpot {
public:
    struct FileInfo {
        std::string name;
        int64_t modified; // nanoseconds since the epoch
    };

    // Watches the directory (without a final '/'); throws std::runtime_error when it cannot.
    ObservationSpot(int inotifyFd, const std::string &directory);
    ~ObservationSpot();
    ObservationSpot(const ObservationSpot &) = delete;
    ObservationSpot &operator=(const ObservationSpot &) = delete;

    bool AddFile(const std::string &name);
    // The full path of the first changed file, its new time taken; empty when none changed.
    std::string FindChangedFile();

    const std::string &directory() const { return directory_; }
    int watch() const { return watch_; }

private:
    int inotifyFd_;
    int watch_;
    std::string directory_; // with the final '/'
    std::vector<FileInfo> files_;
};

class FileChangeDetector {
public:
    FileChangeDetector(DebuggerHost &host, int message);
    // Ends the thread and every watch.
    ~FileChangeDetector();
    FileChangeDetector(const FileChangeDetector &) = delete;
    FileChangeDetector &operator=(const FileChangeDetector &) = delete;

    bool WatchFile(const std::string &path);
    bool StopWatchingAll();
    size_t spotCount();

private:
    void body();

    DebuggerHost &host_;
    int message_;
    int inotifyFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<std::unique_ptr<ObservationSpot>> spots_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace kvdbg
