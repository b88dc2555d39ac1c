// The board target's page of monitor traffic: its template and the counters' texts. Apart from
// the settings dialogs, so that only the board's library carries it.
#include "debugger/targets/TargetDialogs.h"

namespace {

// The template of page 102: the formats stand in the first row's texts.
ui::Form statisticsForm() {
    ui::Form form("Debug monitor traffic");
    form.text(0, "User data:")
        .text(1010, "%d units sent", true)
        .text(1011, "%d units received", true)
        .text(0, "Protocol:")
        .text(1012, "", true)
        .text(1013, "", true)
        .text(0, "Host-target synchronisation:")
        .text(1014, "", true)
        .text(1015, "", true)
        .text(0, "Intercommunication unit - 32-bit word");
    return form;
}

// The format with its "%d" replaced by the number; a format without one is shown as it is.
std::string formatted(const std::string &format, uint32_t counter) {
    std::string text = format;
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(int32_t(counter)));
    return text;
}

} // namespace

// The formats are those of the template's first row, as the page's window starts with them.
CTPB8810SpecStatistics::CTPB8810SpecStatistics(const DBG_UI_PB8810_CONNECTION *connection)
    : connection_(connection), page_(statisticsForm()) {
    sentFormat_ = page_.form().value(kFirst);
    receivedFormat_ = page_.form().value(kFirst + 1);
    refresh(0);
}

CTPB8810SpecStatistics::~CTPB8810SpecStatistics() = default;

QWidget *CTPB8810SpecStatistics::createWindow(QWidget *parent) {
    const bool made = !page_.hasWindow();
    QWidget *window = page_.window(parent);
    if (made) {
        page_.update();
        timer_ = std::make_unique<ui::Timer>([this] { refresh(0); });
        timer_->start(kTickMilliseconds);
    }
    return window;
}

void CTPB8810SpecStatistics::refresh(int) {
    const DBG_UI_PB8810_CONNECTION *c = connection_;
    const uint32_t counters[6] = {c ? c->userSent : 0,     c ? c->userReceived : 0,
                                  c ? c->protocolSent : 0, c ? c->protocolReceived : 0,
                                  c ? c->linkWrites : 0,   c ? c->linkReads : 0};
    for (int i = 0; i < 6; ++i)
        page_.form().setValue(kFirst + i,
                              formatted(i % 2 ? receivedFormat_ : sentFormat_, counters[i]));
    page_.update();
}
