// Documents, views and the MDI child frames that hold them.
//
// A document owns its data and knows its views; `UpdateAllViews` passes a hint to each. A view
// is a widget shown in a child frame; the child frame carries the window kind it was made for,
// takes a placement before it is shown and reports its placement when it closes. Closing the
// frame deletes the view; the last view's going deletes its document.
#pragma once

#include <QMdiSubWindow>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QMdiArea;

namespace ui {

class View;

class Document {
public:
    virtual ~Document();
    void UpdateAllViews(int hint);
    const std::vector<View *> &views() const { return views_; }
    // Closes every view's frame.
    void closeViews();

private:
    friend class View;
    std::vector<View *> views_;
};

class View : public QWidget {
public:
    // The view joins `document`, which it deletes when it is the document's last view.
    explicit View(Document *document);
    ~View() override;
    virtual void OnUpdate(int hint) = 0;
    Document *document() const { return document_; }

private:
    Document *document_;
};

// A window's normal-position rectangle and how it is shown (1 normal, 2 minimized, 3 maximized).
struct Placement {
    int left, top, right, bottom;
    int showCommand;
};

class ChildFrame : public QMdiSubWindow {
public:
    // The frame shows `view` in `area`; `closed` hears the placement when the frame closes.
    ChildFrame(QMdiArea *area, View *view, int kind, const std::string &title,
               std::function<void(const Placement &, int kind)> closed);
    int kind() const { return kind_; }
    // Before the frame is shown: position, size and show command.
    void place(const Placement &placement);
    Placement placement() const;
    // Shows the frame wholly inside its area: moved in from an edge it passes, and made no
    // larger than the area.
    void showInside();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int kind_;
    std::function<void(const Placement &, int)> closed_;
};

} // namespace ui
