// The monitor link: handshake, time-outs, loading and greeting the monitor, traffic counters.
#include "debugger/targets/MonitorLink.h"

#include <cstdlib>
#include <thread>

namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

BRD_CONNECTION::BRD_CONNECTION(LIB_ACCESS_BOARD *access, const char *monitorFile)
    : BRD_CONNECTION(access, monitorFile, 0x80000100u, 0x80000114u) {}

BRD_CONNECTION::BRD_CONNECTION(LIB_ACCESS_BOARD *access, const char *monitorFile,
                               uint32_t requestArea, uint32_t replyArea)
    : access_(access), monitorFile_(monitorFile ? monitorFile : ""), requestArea_(requestArea),
      replyArea_(replyArea) {}

std::string BRD_CONNECTION::monitorPath() const {
    if (const char *kit = std::getenv("KORVANE"); kit && *kit)
        return std::string(kit) + "/bin/" + monitorFile_;
    const std::string own = LIB_ModuleDirectory();
    if (own.empty())
        throw DEBUG_ERROR_RESIDENT_FILE();
    return own + monitorFile_;
}

bool BRD_CONNECTION::waitFor(bool set, bool timed) {
    const int64_t start = nowMs();
    while (((readLinkWord() & 8) != 0) != set) {
        const int64_t now = nowMs();
        if (timed && timeout_ != 0 && now > start + timeout_)
            return false;
        if (!timed && deadlineArmed_ && now > deadline_) {
            deadlineArmed_ = false;
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

bool BRD_CONNECTION::handshake(bool timed) {
    if (!waitFor(true, timed))
        return false;
    writeLinkWord(8);
    if (!waitFor(false, timed))
        return false;
    writeLinkWord(0);
    return true;
}

void BRD_CONNECTION::send(const uint32_t *request) {
    if (getStatus() & 2)
        throw BRD_ERROR_NOTREADY();
    writeRequest(request);
    if (!handshake(true))
        throw BRD_ERROR_TIMEOUT();
}

int BRD_CONNECTION::receive(int timed, uint32_t *reply) {
    if (!handshake(timed != 0))
        return 0;
    readReply(reply);
    return 1;
}

int BRD_CONNECTION::transact(const uint32_t *request, uint32_t *reply) {
    send(request);
    if (!receive(1, reply))
        throw BRD_ERROR_TIMEOUT();
    return 1;
}

void BRD_CONNECTION::setTimeout(int milliseconds) {
    if (milliseconds) {
        deadline_ = nowMs() + milliseconds;
        deadlineArmed_ = true;
    } else {
        deadlineArmed_ = false;
    }
}

int BRD_CONNECTION::sendWithBlock(const uint32_t *request, uint32_t *reply, const uint32_t *data,
                                  uint32_t count) {
    if (count)
        access_->writeBlock(data, dataArea_, count);
    return transact(request, reply);
}

int BRD_CONNECTION::receiveWithBlock(const uint32_t *request, uint32_t *reply, uint32_t *data,
                                     uint32_t count) {
    const int result = transact(request, reply);
    if (count)
        access_->readBlock(data, dataArea_, count);
    return result;
}

void BRD_CONNECTION::writeRequest(const uint32_t *request) {
    access_->writeBlock(request, requestArea_, kMessageWords);
}

void BRD_CONNECTION::readReply(uint32_t *reply) {
    access_->readBlock(reply, replyArea_, kMessageWords);
}

int BRD_CONNECTION::checkRange(uint32_t first, uint32_t last) {
    if (last < first)
        return 0;
    return last < memoryStart_ || first >= memoryEnd_ ? 1 : 0;
}

int BRD_CONNECTION::connect(int loadMonitor, int forceStop) {
    deadlineArmed_ = false;
    if (loadMonitor) {
        const std::string path = monitorPath();
        writeLinkWord(0);
        try {
            access_->loadProgramFile(path.c_str());
        } catch (...) {
            throw DEBUG_ERROR_RESIDENT_FILE();
        }
        timeout_ = 1000;
        const int64_t start = nowMs();
        while (!(readLinkWord() & 4)) {
            if (nowMs() > start + 1000)
                throw BRD_ERROR_TIMEOUT();
            std::this_thread::yield();
        }
    } else {
        // Forcing a stop of a program that does not run fails with BRD_ERROR_NOT_RUNNED.
        if (forceStop) {
            interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const uint32_t status = readLinkWord();
        if (!(status & 4))
            return 1;
        timeout_ = 1000;
        if (status & 2) {
            uint32_t reply[kMessageWords] = {};
            interrupt();
            if (!receive(1, reply) || reply[0] != 1)
                return 1;
        }
    }
    uint32_t request[kMessageWords] = {15};
    uint32_t reply[kMessageWords] = {};
    send(request);
    if (!receive(1, reply))
        return 1;
    if (reply[0] != 4 || reply[1] != 1)
        throw DEBUG_ERROR_RESIDENT();
    memoryStart_ = reply[2];
    memoryEnd_ = reply[2] + reply[3];
    dataArea_ = reply[4];
    blockSize_ = reply[5];
    timeout_ = 5000;
    return 0;
}

int BRD_PB7720_CONNECTION::interrupt() {
    if (!(getStatus() & 2))
        throw BRD_ERROR_NOT_RUNNED();
    access_->interruptBoard();
    return 0;
}

int DBG_UI_PB8810_CONNECTION::sendWithBlock(const uint32_t *request, uint32_t *reply,
                                            const uint32_t *data, uint32_t count) {
    userSent += count;
    return BRD_PB7720_CONNECTION::sendWithBlock(request, reply, data, count);
}

int DBG_UI_PB8810_CONNECTION::receiveWithBlock(const uint32_t *request, uint32_t *reply,
                                               uint32_t *data, uint32_t count) {
    userReceived += count;
    return BRD_PB7720_CONNECTION::receiveWithBlock(request, reply, data, count);
}

void DBG_UI_PB8810_CONNECTION::writeRequest(const uint32_t *request) {
    protocolSent += kMessageWords;
    BRD_PB7720_CONNECTION::writeRequest(request);
}

void DBG_UI_PB8810_CONNECTION::readReply(uint32_t *reply) {
    protocolReceived += kMessageWords;
    BRD_PB7720_CONNECTION::readReply(reply);
}

uint32_t DBG_UI_PB8810_CONNECTION::readLinkWord() {
    ++linkReads;
    return BRD_PB7720_CONNECTION::readLinkWord();
}

void DBG_UI_PB8810_CONNECTION::writeLinkWord(uint32_t value) {
    ++linkWrites;
    BRD_PB7720_CONNECTION::writeLinkWord(value);
}
