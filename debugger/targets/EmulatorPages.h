// The emulator target's pages for the host's target-specifics window: the vector unit's
// registers, its storages (vector memory and the two queues), and the shadow and work weight
// matrices drawn as a grid partitioned by the neuron and synapse layouts. The pages read the
// model's device by register group; four registers go through the chip object. What the model
// does not hold shows as empty. Each page answers help with its topic of "kv2105sim".
#pragma once

#include "debugger/targets/TargetInterface.h"
#include "outside/dbguikit/DbgUiKit.h"
#include "outside/ui/Form.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MODEL_DEVICE;

namespace kvgrid {
// The display mode of every grid of the library.
int &displayMode();
} // namespace kvgrid

// A 64-bit value of two model register groups (low, high); false when the model has neither.
bool ReadPair(MODEL_DEVICE *device, int low, int high, uint64_t &value);

class CTEmuSpecPage : public CTargetSpecPage {
public:
    CTEmuSpecPage(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services, int helpContext, ui::Form form);
    ~CTEmuSpecPage() override;
    QWidget *createWindow(QWidget *parent) override;
    const char *caption() const override { return caption_.c_str(); }
    void refresh(int hint) override;
    // The command-help request.
    void help();
    ui::Form &form() { return page_.form(); }

protected:
    // Moves the page's data into its form.
    virtual void load() = 0;
    // An edit of the control changed in the window (after the page was made).
    virtual void edited(int) {}
    // The page's window has been made: pages add what their form cannot hold.
    virtual void made(QWidget *) {}

    MODEL_DEVICE *device_;

private:
    DBG_UI_ARCHDATA *services_;
    int helpContext_;
    std::string caption_;
    ui::FormPage page_;
    bool ready_ = false;
};

// Dialog 101: f1cr, f2cr, nb1 and vr through the chip object, nb2, sb1 and sb2 from the model;
// an edit is written at once. sb2, the work matrix's synapse layout, is shown only: the model
// takes it from the shadow matrix's layout when the program moves the weights to the work
// matrix, and refuses to have it written.
class CTEmuSpecRegisters : public CTEmuSpecPage {
public:
    CTEmuSpecRegisters(MODEL_DEVICE *device, DBG_UNICHIP *chip, DBG_UI_ARCHDATA *services);

protected:
    void load() override;
    void edited(int id) override;

private:
    CRegisterEdit registers_[4];
};

// Dialog 103: the vector memory and the result and weight queues, each with the count of the
// entries it lists.
class CTEmuSpecStorages : public CTEmuSpecPage {
public:
    CTEmuSpecStorages(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services);

protected:
    void load() override;

private:
    std::string queueText(int queue, uint32_t &count);
};

// Dialogs 105 and 102: a matrix's 32 rows under its layouts; a typed layout changes the grid,
// not the model.
class CTEmuSpecMatrix : public CTEmuSpecPage {
public:
    struct Groups {
        int rows, nbLow, nbHigh, sbLow, sbHigh;
    };
    CTEmuSpecMatrix(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services, const char *title,
                    Groups groups);
    uint64_t row(int i) const { return rows_[size_t(i)]; }
    uint64_t nb() const { return nb_; }
    uint32_t sb() const { return sb_; }

protected:
    void load() override;
    void edited(int id) override;
    void made(QWidget *window) override;

private:
    Groups groups_;
    std::vector<uint64_t> rows_ = std::vector<uint64_t>(32);
    uint64_t nb_ = 0;
    uint32_t sb_ = 0;
    QWidget *grid_ = nullptr;
};

class CTEmuSpecShadowMatrix : public CTEmuSpecMatrix {
public:
    CTEmuSpecShadowMatrix(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services)
        : CTEmuSpecMatrix(device, services, "Shadow matrix", {32, 13, 14, 15, 16}) {}
};

class CTEmuSpecWorkMatrix : public CTEmuSpecMatrix {
public:
    CTEmuSpecWorkMatrix(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services)
        : CTEmuSpecMatrix(device, services, "Work matrix", {29, 25, 26, 27, 28}) {}
};

// The four pages in their order.
void CreateEmulatorPages(MODEL_DEVICE *device, DBG_UNICHIP *chip, DBG_UI_ARCHDATA *services,
                         CTargetSpecPage **&pages, unsigned &count);
