// The emulator's vector unit pages and the matrix grid.
#include "debugger/targets/EmulatorPages.h"

#include "debugger/targets/MatrixGrid.h"
#include "outside/kv2105model/Model.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <cinttypes>
#include <cstdio>

namespace kvgrid {
// Shows the model's vector unit in four pages that share one cycle. CTEmuSpecPage::createWindow
// makes the window once, connects its edits, then calls made and refresh, which has the derived
// page's load read the model into the form. Typing goes the other way: the text is stored in the
// form and edited passes it on, to the registers on the register page but only to the grid on a
// matrix page. CMatrixCtrl paints straight from its matrix page, in a display mode that the grids
// share.
int &displayMode() {
    static int mode = kHex;
    return mode;
}
} // namespace kvgrid

namespace {

constexpr const char *kHelpFile = "kv2105sim";

// One model register; false when the model has no such register.
bool readGroup(MODEL_DEVICE *device, int group, int index, uint64_t &value) {
    if (!device)
        return false;
    // Both words start at zero, so a register that fills only the first reads as a value with a
    // zero upper half.
    uint32_t words[2] = {0, 0};
    try {
        device->getRegister(group, index, words);
    } catch (...) { // the model throws its texts and records
        // The caller's value stays as it was, so callers set it beforehand.
        return false;
    }
    value = uint64_t(words[1]) << 32 | words[0];
    return true;
}

void writeGroup(MODEL_DEVICE *device, int group, uint32_t value) {
    try {
        device->setRegister(group, 0, &value);
    } catch (...) {
    }
}

std::string hex64(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%08x%08x", uint32_t(v >> 32), uint32_t(v));
    return text;
}

// The grid of a matrix page, painted from the page's data in a logical space of 794 x 410.
class CMatrixCtrl : public QWidget {
public:
    // The page is held by reference and read at each paint, so it has to outlive the control.
    CMatrixCtrl(QWidget *parent, const CTEmuSpecMatrix &page) : QWidget(parent), page_(page) {
        setMinimumSize(400, 220);
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void contextMenuEvent(QContextMenuEvent *event) override {
        QMenu menu(this);
        const std::pair<const char *, int> items[3] = {
            {"Hex output", kvgrid::kHex},
            {"Signed decimal output", kvgrid::kSigned},
            {"Unsigned decimal output", kvgrid::kUnsigned}};
        for (const auto &[text, mode] : items) {
            QAction *action = menu.addAction(text);
            action->setCheckable(true);
            action->setChecked(kvgrid::displayMode() == mode);
            const int chosen = mode;
            connect(action, &QAction::triggered, this, [this, chosen] {
                // The mode changes for every grid, but only this one repaints now; another shows
                // it at its next paint.
                kvgrid::displayMode() = chosen;
                update();
            });
        }
        menu.exec(event->globalPos());
    }

private:
    const CTEmuSpecMatrix &page_;
};

// A bit or a row takes 12 units after a header of 24: 64 bits end at 24 + 768 = 792 and 32 rows at
// 24 + 384 = 408. Scaling maps that space to the widget's size, so the positions below do not
// depend on it.
void CMatrixCtrl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.scale(width() / 794.0, height() / 410.0);
    painter.translate(1, 1);
    const std::vector<int> fields = kvgrid::ColumnFields(page_.nb());
    const std::vector<int> groups = kvgrid::RowGroups(page_.sb());
    const int smallestField = *std::min_element(fields.begin(), fields.end());
    const int smallestGroup = *std::min_element(groups.begin(), groups.end());
    const QPen solid(QColor(0x30, 0x30, 0x30)), dotted(QColor(0x70, 0x70, 0x70), 0, Qt::DotLine);
    painter.setPen(solid);
    painter.drawLine(24, 0, 24, 408);
    painter.drawLine(0, 24, 792, 24);
    QFont arial("Arial");
    arial.setPixelSize(24);
    painter.setFont(arial);
    int x = 24;
    for (int w : fields) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, 0, w * 12, 24), Qt::AlignCenter, QString::number(w));
        x += w * 12;
        painter.setPen(dotted);
        painter.drawLine(x, 0, x, 408);
    }
    arial.setPixelSize(std::max(1, std::min(smallestGroup, 2) * 12));
    // The smaller of the narrowest field and the lowest group sets one font for all values. For h
    // = 8 hex needs (8 + 3) / 4 = 2 digits and decimal int(2.40 + 0.999) = 3, enough for 255;
    // signed adds a place for the minus. The font sizes are then 96 / 2 = 48, 96 / 3 = 32 and 96 /
    // 4 = 24.
    const int h = std::min(smallestField, smallestGroup);
    const int mode = kvgrid::displayMode();
    const int digits = mode == kvgrid::kHex ? (h + 3) / 4 : int(h / 3.33 + 0.999);
    const int sign = mode == kvgrid::kSigned && h > 1 ? 1 : 0;
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(std::max(1, h * 12 / std::max(1, digits + sign)));
    int y = 24;
    // Group k shows row k, and the page holds 32 rows, so there must be no more groups than that.
    // A group of 4 is 48 units high and labelled 8.
    for (size_t k = 0; k < groups.size(); ++k) {
        const int height = groups[k] * 12;
        painter.setFont(arial);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y, 24, height), Qt::AlignCenter, QString::number(2 * groups[k]));
        painter.setFont(courier);
        int offset = 0, left = 24;
        for (int w : fields) {
            painter.drawText(
                QRect(left, y, w * 12, height), Qt::AlignCenter,
                QString::fromStdString(kvgrid::FieldText(page_.row(int(k)), offset, w, mode)));
            offset += w;
            left += w * 12;
        }
        y += height;
        painter.setPen(dotted);
        painter.drawLine(0, y, 792, y);
    }
}

// The ids tie the edits to load and edited, and createWindow relies on the order of the edits to
// pair them with the window's line edits.
ui::Form registersForm() {
    ui::Form form("Vector registers");
    form.group("Activation functions control registers")
        .text(0, "f1cr = ")
        .edit(1056, "", false, true)
        .text(0, "f2cr = ")
        .edit(1060, "", false, true)
        .group("Bounding registers")
        .text(0, "nb1 = ")
        .edit(1005, "", false, true)
        .text(0, "nb2 = ")
        .edit(1007, "", false, true)
        .text(0, "sb1 = ")
        .edit(1006, "", false, true)
        .text(0, "sb2 = ")
        .readOnlyEdit(1011, "", true)
        .group("Bias register")
        .text(0, "vr = ")
        .edit(1009, "", false, true);
    return form;
}

ui::Form storagesForm() {
    ui::Form form("Ram, wfifo and afifo");
    form.text(0, "Ram:")
        .text(1022, "0", true)
        .text(1020, "")
        .text(0, "afifo:")
        .text(1024, "0", true)
        .text(1023, "")
        .text(0, "wfifo:")
        .text(1026, "0", true)
        .text(1025, "");
    return form;
}

ui::Form matrixForm(const char *title) {
    ui::Form form(title);
    form.text(0, "Neuron layout = ")
        .edit(1015, "", false, true)
        .text(0, "Synapse layout = ")
        .edit(1016, "", false, true);
    return form;
}

} // namespace

bool ReadPair(MODEL_DEVICE *device, int low, int high, uint64_t &value) {
    uint64_t lo = 0, hi = 0;
    // The single | makes both reads happen; with || a low half that succeeds would leave the high
    // one unread. A half that fails counts as 0, and low 5 with high 1 gives 0x100000005.
    const bool any = readGroup(device, low, 0, lo) | readGroup(device, high, 0, hi);
    value = hi << 32 | uint32_t(lo);
    return any;
}

// The caption has to be taken before the form is moved away. Members are initialised in the order
// of their declaration, so caption_ must stay declared before page_.
CTEmuSpecPage::CTEmuSpecPage(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services, int helpContext,
                             ui::Form form)
    : device_(device), services_(services), helpContext_(helpContext), caption_(form.title()),
      page_(std::move(form)) {}

CTEmuSpecPage::~CTEmuSpecPage() = default;

// The edits of the window stand in the form's order; each reports its changes once the page
// is made.
QWidget *CTEmuSpecPage::createWindow(QWidget *parent) {
    // Asked before page_.window, which makes the window; a second call returns the existing one
    // without connecting its edits twice.
    const bool made = !page_.hasWindow();
    QWidget *window = page_.window(parent);
    if (!made)
        return window;
    std::vector<int> edits;
    for (const ui::FormControl &c : page_.form().controls())
        if (c.kind == ui::ControlKind::Edit)
            edits.push_back(c.id);
    const QList<QLineEdit *> lines = window->findChildren<QLineEdit *>();
    for (int i = 0; i < int(lines.size()) && size_t(i) < edits.size(); ++i) {
        const int id = edits[size_t(i)];
        // textEdited fires for typing but not for text set by the program, so a refresh does not
        // write back to the model what it has just read.
        QObject::connect(lines[i], &QLineEdit::textEdited, window, [this, id](const QString &t) {
            if (!ready_)
                return;
            page_.form().setValue(id, t.toStdString());
            edited(id);
        });
    }
    // The local flag hides the method of that name, hence this->. A matrix page makes its grid
    // here, before the first refresh.
    this->made(window);
    ready_ = true;
    refresh(0);
    return window;
}

void CTEmuSpecPage::refresh(int) {
    load();
    page_.update();
}

void CTEmuSpecPage::help() {
    if (services_ && services_->help)
        services_->help(helpContext_, 1, kHelpFile);
}

CTEmuSpecRegisters::CTEmuSpecRegisters(MODEL_DEVICE *device, DBG_UNICHIP *chip,
                                       DBG_UI_ARCHDATA *services)
    : CTEmuSpecPage(device, services, 1, registersForm()) {
    // The second number of each pair is the id of an edit in registersForm. The remaining edits
    // are filled through ReadPair instead.
    const std::pair<int, int> bound[4] = {{58, 1056}, {59, 1060}, {56, 1005}, {60, 1009}};
    for (int i = 0; i < 4; ++i)
        registers_[i].bind(bound[i].first, chip, bound[i].second);
}

void CTEmuSpecRegisters::load() {
    CDataExchange exchange(form(), false);
    for (CRegisterEdit &r : registers_)
        r.DDX(&exchange);
    uint64_t v = 0;
    form().setValue(1007, ReadPair(device_, 25, 26, v) ? hex64(v) : "");
    form().setValue(1006, ReadPair(device_, 15, 16, v) ? FormatHex(kvgrid::PackLayout(v)) : "");
    form().setValue(1011, ReadPair(device_, 27, 28, v) ? FormatHex(kvgrid::PackLayout(v)) : "");
}

void CTEmuSpecRegisters::edited(int id) {
    for (CRegisterEdit &r : registers_)
        if (r.controlId() == id) {
            CDataExchange exchange(form(), true);
            r.DDX(&exchange);
            return;
        }
    uint64_t v = 0;
    const std::string text = form().value(id).substr(0, 19);
    // An emptied edit writes 0, while text that does not parse leaves the model alone.
    if (!ParseHex(text.empty() ? "0" : text, v, id == 1007 ? 16 : 8))
        return;
    if (id != 1007)
        v = kvgrid::UnpackLayout(uint32_t(v));
    // The low half goes to this register and the high half to the next, the same pairs that load
    // reads.
    const int low = id == 1007 ? 25 : 15;
    writeGroup(device_, low, uint32_t(v));
    writeGroup(device_, low + 1, uint32_t(v >> 32));
}

CTEmuSpecStorages::CTEmuSpecStorages(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services)
    : CTEmuSpecPage(device, services, 3, storagesForm()) {}

void CTEmuSpecStorages::load() {
    uint64_t count = 0;
    std::string entries;
    if (readGroup(device_, 30, 0, count)) {
        for (uint32_t i = 0; i < std::min<uint64_t>(count, 32); ++i) {
            uint64_t entry = 0;
            readGroup(device_, 31, int(i), entry);
            char text[24];
            std::snprintf(text, sizeof text, "%016" PRIx64 "\n", entry);
            entries += text;
        }
    }
    form().setValue(1022, std::to_string(count));
    form().setValue(1020, entries);
    uint32_t results = 0, weights = 0;
    // queueText sets the count, so it has to run before the count is turned into text.
    const std::string resultEntries = queueText(0, results);
    form().setValue(1024, std::to_string(results));
    form().setValue(1023, resultEntries);
    const std::string weightEntries = queueText(1, weights);
    form().setValue(1026, std::to_string(weights));
    form().setValue(1025, weightEntries);
}

// A queue's entries one a line, and their count; none when the model cannot read the queue. The
// count is that of the entries read, so that a counter never disagrees with its list.
std::string CTEmuSpecStorages::queueText(int queue, uint32_t &count) {
    uint64_t entries[32] = {};
    uint32_t n = 0;
    try {
        if (device_)
            device_->readQueue(queue, entries, &n);
    } catch (...) { // the model throws its texts and records
        // A count set before the throw must not survive, or entries never filled would be listed.
        n = 0;
    }
    n = std::min<uint32_t>(n, 32);
    count = n;
    std::string text;
    for (uint32_t i = 0; i < n; ++i) {
        char line[24];
        std::snprintf(line, sizeof line, "%016" PRIx64 "\n", entries[i]);
        text += line;
    }
    return text;
}

CTEmuSpecMatrix::CTEmuSpecMatrix(MODEL_DEVICE *device, DBG_UI_ARCHDATA *services, const char *title,
                                 Groups groups)
    : CTEmuSpecPage(device, services, 2, matrixForm(title)), groups_(groups) {}

void CTEmuSpecMatrix::load() {
    for (int i = 0; i < 32; ++i) {
        // readGroup leaves its target alone on failure, so without this an unreadable row would
        // keep its value from the last load.
        rows_[size_t(i)] = 0;
        readGroup(device_, groups_.rows, i, rows_[size_t(i)]);
    }
    uint64_t sb = 0;
    // ReadPair always sets its result, so a layout that cannot be read becomes 0. Whatever was
    // typed into the edits is replaced here.
    ReadPair(device_, groups_.nbLow, groups_.nbHigh, nb_);
    ReadPair(device_, groups_.sbLow, groups_.sbHigh, sb);
    sb_ = kvgrid::PackLayout(sb);
    form().setValue(1015, hex64(nb_));
    form().setValue(1016, FormatHex(sb_));
    if (grid_)
        grid_->update();
}

// Text that does not parse keeps the previous layout. The synapse layout is typed in its packed
// form, as load shows it, so it needs no conversion.
void CTEmuSpecMatrix::edited(int id) {
    uint64_t v = 0;
    if (!ParseHex(form().value(id), v, id == 1015 ? 16 : 8))
        return;
    if (id == 1015)
        nb_ = v;
    else
        sb_ = uint32_t(v);
    if (grid_)
        grid_->update();
}

void CTEmuSpecMatrix::made(QWidget *window) {
    grid_ = new CMatrixCtrl(window, *this);
    if (QLayout *layout = window->layout())
        layout->addWidget(grid_);
}

// The array and its pages come from new and pass to the caller. The register page alone gets the
// chip object.
void CreateEmulatorPages(MODEL_DEVICE *device, DBG_UNICHIP *chip, DBG_UI_ARCHDATA *services,
                         CTargetSpecPage **&pages, unsigned &count) {
    pages = new CTargetSpecPage *[4];
    pages[0] = new CTEmuSpecRegisters(device, chip, services);
    pages[1] = new CTEmuSpecStorages(device, services);
    pages[2] = new CTEmuSpecShadowMatrix(device, services);
    pages[3] = new CTEmuSpecWorkMatrix(device, services);
    count = 4;
}
