// The link between the board plug-in and the resident monitor pb8810_mon.
//
// Messages are 20 words: requests go to the request area, replies come from the reply area,
// bulk data through the data area the monitor announces. Each message crosses with a
// four-phase handshake on bit 3 of the monitor's link status word and the host's link word.
// The monitor image is loaded by its full path in the kit ($KORVANE/bin, else the directory of
// the module that holds this code), never from the current directory.
#pragma once

#include "debugger/targets/LibBinding.h"
#include "emulator/ChipDebug.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

class BRD_ERROR : public DEBUG_ERROR {
public:
    const char *what() const override { return "common error from connection"; }
};
class BRD_ERROR_NOTREADY : public BRD_ERROR {
public:
    const char *what() const override { return "resident not ready to transfer message"; }
};
class BRD_ERROR_TIMEOUT : public BRD_ERROR {
public:
    const char *what() const override { return "timeout in resident message exchange"; }
};
class BRD_ERROR_NOT_RUNNED : public BRD_ERROR {
public:
    const char *what() const override { return "can't send break to stopped program"; }
};
class DEBUG_ERROR_RESIDENT : public DEBUG_ERROR {
public:
    const char *what() const override { return "error in resident message"; }
};
class DEBUG_ERROR_RESIDENT_FILE : public DEBUG_ERROR {
public:
    const char *what() const override { return "can't load debug kernel file"; }
};

constexpr unsigned kMessageWords = 20;

class UNI_CONNECTION {
public:
    virtual int connect(int loadMonitor, int forceStop) = 0;
    virtual ~UNI_CONNECTION() = default;
    virtual int transact(const uint32_t *request, uint32_t *reply) = 0;
    virtual void send(const uint32_t *request) = 0;
    virtual int receivePending(uint32_t *reply) = 0;
    virtual void setTimeout(int milliseconds) = 0;
    virtual int getBlockSize() = 0;
    virtual int sendWithBlock(const uint32_t *request, uint32_t *reply, const uint32_t *data,
                              uint32_t count) = 0;
    virtual int receiveWithBlock(const uint32_t *request, uint32_t *reply, uint32_t *data,
                                 uint32_t count) = 0;
    virtual int isProgramRunning() = 0;
    virtual int interrupt() = 0;
    virtual uint32_t getStatus() = 0;
    virtual int checkRange(uint32_t first, uint32_t last) = 0;
};

class BRD_CONNECTION : public UNI_CONNECTION {
public:
    BRD_CONNECTION(LIB_ACCESS_BOARD *access, const char *monitorFile);
    int connect(int loadMonitor, int forceStop) override;
    int transact(const uint32_t *request, uint32_t *reply) override;
    void send(const uint32_t *request) override;
    int receivePending(uint32_t *reply) override { return receive(0, reply); }
    void setTimeout(int milliseconds) override;
    int getBlockSize() override { return int(blockSize_); }
    int sendWithBlock(const uint32_t *request, uint32_t *reply, const uint32_t *data,
                      uint32_t count) override;
    int receiveWithBlock(const uint32_t *request, uint32_t *reply, uint32_t *data,
                         uint32_t count) override;
    int isProgramRunning() override { return (getStatus() & 2) ? 1 : 0; }
    uint32_t getStatus() override { return readLinkWord(); }
    int checkRange(uint32_t first, uint32_t last) override;

    virtual uint32_t readLinkWord() = 0;
    virtual void writeLinkWord(uint32_t value) = 0;
    virtual void writeRequest(const uint32_t *request);
    virtual void readReply(uint32_t *reply);
    virtual int receive(int timed, uint32_t *reply);

    // The monitor image's full path; throws DEBUG_ERROR_RESIDENT_FILE when no kit is known.
    std::string monitorPath() const;
    uint32_t dataArea() const { return dataArea_; }

protected:
    BRD_CONNECTION(LIB_ACCESS_BOARD *access, const char *monitorFile, uint32_t requestArea,
                   uint32_t replyArea);

private:
    using Clock = std::chrono::steady_clock;
    // Phases 1-4; false when a wait ran out (its own time-out, or the armed deadline).
    bool handshake(bool timed);
    bool waitFor(bool set, bool timed);

    LIB_ACCESS_BOARD *access_;
    std::string monitorFile_;
    uint32_t requestArea_;
    uint32_t replyArea_;
    uint32_t blockSize_ = 0;
    uint32_t dataArea_ = 0;
    uint32_t memoryStart_ = 0;
    uint32_t memoryEnd_ = 0;
    uint32_t reserved_[2] = {0, 80};
    int timeout_ = 1000;
    std::atomic<bool> deadlineArmed_{false};
    std::atomic<int64_t> deadline_{0}; // steady-clock milliseconds
};

class BRD_PB7720_CONNECTION : public BRD_CONNECTION {
public:
    BRD_PB7720_CONNECTION(LIB_ACCESS_BOARD_KV4 *access, const char *monitorFile)
        : BRD_PB7720_CONNECTION(access, monitorFile, 0xC0000100u, 0xC0000114u) {}
    uint32_t readLinkWord() override { return access_->readLink(); }
    void writeLinkWord(uint32_t value) override { access_->writeLink(value); }
    int interrupt() override;

protected:
    BRD_PB7720_CONNECTION(LIB_ACCESS_BOARD_KV4 *access, const char *monitorFile,
                          uint32_t requestArea, uint32_t replyArea)
        : BRD_CONNECTION(access, monitorFile, requestArea, replyArea), access_(access) {}

private:
    LIB_ACCESS_BOARD_KV4 *access_;
};

class DBG_UI_PB8810_CONNECTION : public BRD_PB7720_CONNECTION {
public:
    DBG_UI_PB8810_CONNECTION(LIB_ACCESS_BOARD_KV4 *access, const char *monitorFile)
        : BRD_PB7720_CONNECTION(access, monitorFile, 0x10000100u, 0x10000114u) {}
    int sendWithBlock(const uint32_t *request, uint32_t *reply, const uint32_t *data,
                      uint32_t count) override;
    int receiveWithBlock(const uint32_t *request, uint32_t *reply, uint32_t *data,
                         uint32_t count) override;
    void writeRequest(const uint32_t *request) override;
    void readReply(uint32_t *reply) override;
    uint32_t readLinkWord() override;
    void writeLinkWord(uint32_t value) override;

    uint32_t userSent = 0, userReceived = 0, protocolSent = 0, protocolReceived = 0, linkWrites = 0,
             linkReads = 0;
};
